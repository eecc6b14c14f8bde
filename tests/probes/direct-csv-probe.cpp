// direct-csv-probe [--fft TEXT] [--ppm TEXT] [--data-offset TEXT] [--width TEXT]
//                  [--utc-offset TEXT] [--separator TEXT] [--auto-rate HZ] [--close-after N]
//                  --list LIST.txt -o OUT.csv [RECORDING...]
// One Process Direct To CSV run through the program's own path: the selection dialog, hidden on
// the offscreen platform with the settings a new user has, its fields typed, each recording
// added as a batch of its own, both files set as its buttons set them, Process pressed; then the
// Processing I/Q Files window until the run ends (--close-after N closes it once N rows are
// written). Prints {"rows", "finished", "status", "files", "frequencies", "messages",
// "seconds"}. Exits 0 after a run, 2 when Process or the start refused (messages on stderr),
// 1 when the run failed.
#include "ProbeSupport.h"
#include "mainwindow/MainWindow.h"
#include "tools/WindowProcessToFile.h"
#include "tools/WindowSelectIQFiles.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <map>

namespace {

struct Options {
    std::map<QString, QString> texts; // option -> text typed into its control
    std::optional<QString> separator;
    double autoRate = 0;
    int64_t closeAfter = -1;
    QString list;
    QString output;
    QStringList recordings;
};

std::optional<QString> Parse(const QStringList& args, Options& o)
{
    const QStringList typed = {"--fft", "--ppm", "--data-offset", "--width", "--utc-offset"};
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        if (!a.startsWith("-")) {
            o.recordings << a;
            continue;
        }
        if (i + 1 >= args.size())
            return a + " needs a value";
        const QString v = args[++i];
        bool ok = true;
        if (typed.contains(a))
            o.texts[a] = v;
        else if (a == "--separator")
            o.separator = v;
        else if (a == "--auto-rate")
            o.autoRate = v.toDouble(&ok);
        else if (a == "--close-after")
            o.closeAfter = v.toLongLong(&ok);
        else if (a == "--list")
            o.list = v;
        else if (a == "-o")
            o.output = v;
        else
            return "unknown option " + a;
        if (!ok)
            return a + " needs a number, not " + v;
    }
    if (o.list.isEmpty() || o.output.isEmpty())
        return QString("--list LIST.txt and -o OUT.csv are needed");
    return std::nullopt;
}

void TypeInto(WindowSelectIQFiles& dialog, const Options& o)
{
    const std::map<QString, QLineEdit*> fields = {{"--ppm", dialog.ppmTextField()},
                                                  {"--data-offset", dialog.TextFieldByteOffset()},
                                                  {"--width", dialog.TextFieldFrequencyWidth()},
                                                  {"--utc-offset", dialog.TextFieldUtcOffset()}};
    for (const auto& [option, text] : o.texts) {
        if (option == "--fft")
            dialog.fftPopupMenu()->setCurrentIndex(dialog.fftPopupMenu()->findText(text));
        else
            fields.at(option)->setText(text);
    }
}

QJsonArray ListRows(const QTreeWidget* list)
{
    QJsonArray rows;
    for (int i = 0; list && i < list->topLevelItemCount(); ++i) {
        QJsonArray cells;
        for (int c = 0; c < list->columnCount(); ++c)
            cells.append(list->topLevelItem(i)->text(c));
        rows.append(cells);
    }
    return rows;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (const auto error = Parse(ProbeArguments(argc, argv), options))
        return ProbeFail("direct-csv-probe", *error);

    ProbeApp probe(argv);
    App& app = probe.app;
    if (options.separator)
        app.prefsSeparatorGroup = *options.separator;
    app.autoCalculatedSampleRate = options.autoRate;

    MainWindow::Instance()->hide();
    WindowSelectIQFiles* dialog = WindowSelectIQFiles::Instance();
    dialog->hide();
    TypeInto(*dialog, options);
    for (const QString& recording : options.recordings)
        dialog->AddFiles({recording});
    dialog->chooseOutputFile = [&] { return options.output; };
    dialog->chooseFrequencyFile = [&] { return options.list; };
    dialog->setOutputFilePushButton()->click();
    dialog->PushButtonSetFreqs()->click();

    QElapsedTimer clock;
    clock.start();
    app.RunGuarded([&] { dialog->processPushButton()->click(); });
    QPointer<WindowProcessToFile> window = WindowProcessToFile::Existing();
    const bool started = window && (window->RunGoing() || window->RunFinished());

    QJsonObject result;
    bool closedByProbe = false;
    uint64_t rows = 0;
    const auto capture = [&] {
        rows = window->RowsWritten();
        result["status"] = window->LabelStatus()->text();
        result["files"] = ListRows(window->ListboxFiles());
        result["frequencies"] = ListRows(window->ListboxFrequencies());
    };
    if (started) {
        window->hide();
        QEventLoop loop;
        QTimer poll;
        bool ended = false;
        const auto check = [&] {
            ended = true;
            if (!window) {
                loop.quit();
                return;
            }
            capture();
            if (options.closeAfter >= 0 && int64_t(window->RowsWritten()) >= options.closeAfter && window->RunGoing()) {
                closedByProbe = true;
                window->close();
                capture();
                loop.quit();
            } else if (!window->RunGoing()) {
                loop.quit();
            } else {
                ended = false;
            }
        };
        QObject::connect(&poll, &QTimer::timeout, &loop, check);
        // Once before any event is handled: the run's end comes back as an event, so a run asked
        // to close after 0 rows is closed while it still goes, however quick it is.
        check();
        poll.start(10);
        if (!ended)
            loop.exec();
    }
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    probe.PrintMessages();
    if (!started)
        return probe.failures.isEmpty() && probe.messages.isEmpty() ? ProbeFail("direct-csv-probe", "the run did not start")
                                                                    : 2;

    const bool finished = window && window->RunFinished();
    result["rows"] = double(rows);
    result["finished"] = finished;
    result["messages"] = QJsonArray::fromStringList(probe.messages);
    result["seconds"] = seconds;
    PrintJson(result);
    return probe.failures.isEmpty() && (finished || closedByProbe) ? 0 : 1;
}
