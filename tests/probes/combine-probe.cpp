// combine-probe [--ticks N] -o OUT.fft FIRST.fft SECOND.fft
// Merges two FFT files through the combine window's own merge, without a window: FIRST and
// SECOND chosen as "Set File 1" and "Set File 2" choose them, OUT as "Set Output" does, then
// Start, then the copy tick without a wait until the end marker is taken (or N ticks), then
// the window's close, which leaves no output of a merge not finished. Prints {"entries",
// "log", "messages", "finished"}. Exits 0 when the merge ran and nothing failed, 1 when a
// copy or putting the new file in place failed, 2 when nothing was merged (the messages
// also go to stderr).
#include "ProbeSupport.h"
#include "platform/Exceptions.h"
#include "platform/UserMessage.h"
#include "tools/CombineFftFiles.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <cstdio>
#include <optional>

namespace {

struct Options {
    std::optional<int64_t> ticks;
    QString output;
    QStringList inputs;
};

std::optional<QString> Parse(const QStringList& args, Options& o)
{
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a != "-o" && a != "--ticks") {
            o.inputs << a;
            continue;
        }
        if (i + 1 >= args.size())
            return a + " needs a value";
        const QString v = args[++i];
        if (a == "-o") {
            o.output = v;
            continue;
        }
        bool ok = false;
        const qlonglong n = v.toLongLong(&ok);
        if (!ok || n < 0)
            return "--ticks needs a whole number, not " + v;
        o.ticks = n;
    }
    if (o.output.isEmpty())
        return QString("no output file (-o OUT.fft)");
    if (o.inputs.size() != 2)
        return QString("two FFT files are needed, FIRST.fft and SECOND.fft");
    return std::nullopt;
}

QString StatusText(CombineFftFiles::Status status)
{
    switch (status) {
    case CombineFftFiles::Status::Done:
        return "done";
    case CombineFftFiles::Status::Skipped:
        return "skipped";
    case CombineFftFiles::Status::Failed:
        return "failed";
    case CombineFftFiles::Status::Waiting:
        break;
    }
    return "waiting";
}

QJsonArray EntriesJson(const CombineFftFiles& merge)
{
    QJsonArray entries;
    for (const auto& e : merge.Entries())
        entries.append(QJsonObject{{"from", e.from}, {"name", e.name}, {"to", e.to}, {"status", StatusText(e.status)}});
    return entries;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Options options;
    if (const auto error = Parse(app.arguments(), options))
        return ProbeFail("combine-probe", *error);

    QStringList messages;
    SetMessageHandler([&](const QString& text) { messages << text; });
    QString log;
    bool finished = false;
    int failures = 0;
    QStringList problems;
    QJsonArray entries;
    bool started = false;
    {
        CombineFftFiles merge;
        merge.appendLog = [&](const QString& text) { log += text; };
        for (int which = 1; which <= 2; ++which) {
            const QString path = options.inputs[which - 1];
            if (merge.SetFile(which, path) == CombineFftFiles::Choice::Missing)
                problems << path + " does not exist";
        }
        merge.SetOutput(options.output);
        // Start is pressed only once the window would have enabled it. A child list that
        // cannot be read is the window's error report: here, a file that was not merged.
        try {
            started = merge.StartReady() && merge.CombineFiles();
        } catch (const IOException& e) {
            problems << QString::fromStdString(e.what());
        }
        for (int64_t tick = 0; started && (!options.ticks || tick < *options.ticks); ++tick) {
            const CombineFftFiles::Tick done = merge.Timer1_Action();
            if (done == CombineFftFiles::Tick::Finished)
                finished = true;
            if (done == CombineFftFiles::Tick::Failed)
                ++failures;
            if (done == CombineFftFiles::Tick::Finished || done == CombineFftFiles::Tick::Idle
                || done == CombineFftFiles::Tick::Failed)
                break;
        }
        entries = EntriesJson(merge);
        if (!started && problems.isEmpty() && messages.isEmpty())
            problems << "nothing was merged";
        // Closing the window lets go of every container.
    }

    const QJsonObject out{
        {"entries", entries}, {"log", log}, {"messages", QJsonArray::fromStringList(messages)}, {"finished", finished}};
    PrintJson(out, QJsonDocument::Indented);
    for (const QString& text : messages + problems)
        std::fprintf(stderr, "%s\n", qPrintable(text));
    if (!started)
        return 2;
    return failures > 0 ? 1 : 0;
}
