// csv-probe [--width TEXT] [--separator TEXT] [--drop] [--channel N] --list LIST -o OUT.csv FILE.fft
// csv-probe --frequency-list [--add KHZ]... [--open LIST] [--sort] [-o OUT]
// The first form opens FILE.fft in a hidden main window, runs the Generate CSV File window
// on LIST until its timer stops and saves the CSV as OUT.csv. The second fills the CSV
// Frequencies window as "Add CSV Frequency" and File > Open CSV Frequencies do, then sorts
// and saves it. Both print one JSON document and exit 0 when the file was written, 2
// otherwise (the program's messages also go to stderr). No preferences file is read or written.
#include "ProbeSupport.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/WaterfallTargets.h"
#include "tools/ProcessFreqListWindow.h"
#include "tools/ToolWindows.h"
#include "tools/WindowCsvFrequencyList.h"

#include <QCheckBox>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonArray>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <cstdio>

namespace {

struct Options {
    bool frequencyList = false;
    std::optional<QString> width;
    std::optional<QString> separator;
    bool drop = false;
    std::optional<int64_t> channel;
    QString list;
    QString output;
    QString fft;
    std::vector<double> adds;
    QString open;
    bool sort = false;
};

std::optional<QString> Parse(const QStringList& args, Options& o)
{
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == "--frequency-list") {
            o.frequencyList = true;
            continue;
        }
        if (a == "--drop") {
            o.drop = true;
            continue;
        }
        if (a == "--sort") {
            o.sort = true;
            continue;
        }
        if (!a.startsWith("-")) {
            o.fft = a;
            continue;
        }
        if (i + 1 >= args.size())
            return a + " needs a value";
        const QString v = args[++i];
        bool ok = true;
        if (a == "--width")
            o.width = v;
        else if (a == "--separator")
            o.separator = v;
        else if (a == "--channel")
            o.channel = v.toLongLong(&ok);
        else if (a == "--list")
            o.list = v;
        else if (a == "-o")
            o.output = v;
        else if (a == "--add")
            o.adds.push_back(v.toDouble(&ok)); // a point in any locale
        else if (a == "--open")
            o.open = v;
        else
            return "unknown option " + a;
        if (!ok)
            return a + " needs a number, not " + v;
    }
    if (!o.frequencyList && (o.list.isEmpty() || o.output.isEmpty() || o.fft.isEmpty()))
        return QString("--list LIST, -o OUT.csv and FILE.fft are needed");
    return std::nullopt;
}

QJsonArray Rows(const QListWidget* list)
{
    QJsonArray rows;
    for (int i = 0; i < list->count(); ++i)
        rows.append(list->item(i)->text());
    return rows;
}

// Answers the next open dialog with path, as a user choosing that file would.
void AnswerNextOpenDialog(const QString& path)
{
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, path] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        poll->stop();
        poll->deleteLater();
        dialog->setDirectory(QFileInfo(path).absolutePath());
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!name) {
            dialog->reject();
            return;
        }
        // Set, not typed key by key: the name completer's popup would take the Return.
        name->setText(QFileInfo(path).absoluteFilePath());
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(name, &press);
        QTimer::singleShot(5000, [open = QPointer<QFileDialog>(dialog)] {
            if (open && open->isVisible())
                open->reject();
        });
    });
    poll->start();
}

int RunGenerate(App& app, const Options& o, QStringList& messages, QJsonObject& result)
{
    MainWindow* main = MainWindow::Instance();
    main->hide();
    app.RunGuarded([&] {
        main->OpenFftFile(FileReference(o.fft));
        if (o.channel)
            main->SelectDisplayFrequency(*o.channel);
    });

    ProcessFreqListWindow* window = ProcessFreqListWindow::Instance();
    if (o.width) {
        // Typed: every change of the text runs the field's handler.
        window->TextFieldGraphWidth()->clear();
        window->TextFieldGraphWidth()->insert(*o.width);
    }
    if (window->CheckBoxDrop()->isChecked() != o.drop)
        window->CheckBoxDrop()->click();
    if (o.separator)
        app.prefsSeparatorGroup = *o.separator;

    window->chooseListFile = [&] { return o.list; };
    qsizetype messagesBeforeSave = -1;
    window->chooseCsvFile = [&] {
        messagesBeforeSave = messages.size();
        return o.output;
    };
    int ticks = 0;
    QObject::connect(window->TimerStateMachine(), &QTimer::timeout, [&] { ++ticks; });
    app.RunGuarded([&] { window->PushButton1()->click(); });
    if (window->TimerStateMachine()->isActive()) {
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (!window->TimerStateMachine()->isActive())
                loop.quit();
        });
        poll.start(5);
        loop.exec();
    }

    QJsonArray kept, ok;
    for (double f : window->run.freqs)
        kept.append(f);
    for (bool b : window->run.okToWrite)
        ok.append(b);
    result["kept"] = kept;
    result["ok_to_write"] = ok;
    result["lines"] = double(window->run.nLines);
    result["label"] = window->LabelWidth()->text();
    result["rows"] = Rows(window->Listbox1());
    result["ticks"] = ticks;
    result["shown"] = main->displayFrequency ? QJsonValue(main->displayFrequency->frequency) : QJsonValue();
    const bool written = messagesBeforeSave >= 0 && messages.size() == messagesBeforeSave && QFileInfo::exists(o.output);
    delete window;
    delete main;
    return written ? 0 : 2;
}

int RunFrequencyList(App& app, const Options& o, QStringList& messages, QJsonObject& result)
{
    WindowCsvFrequencyList* window = WindowCsvFrequencyList::Instance();
    for (double kHz : o.adds)
        WaterfallTargets::Shared().AddFrequency(kHz);
    if (!o.open.isEmpty()) {
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        AnswerNextOpenDialog(o.open);
        app.RunGuarded([&] { app._FileOpenCsvFrequencies_Action(); });
    }
    window = WindowCsvFrequencyList::Instance();
    if (o.sort)
        window->PushButtonSort()->click();
    qsizetype messagesBeforeSave = messages.size();
    bool asked = false;
    window->chooseSaveFile = [&] {
        asked = true;
        return o.output;
    };
    app.RunGuarded([&] { window->PushButtonSave()->click(); });
    const bool written = window->ourFile.IsValid() && messages.size() == messagesBeforeSave
                         && QFileInfo::exists(window->ourFile.NativePath()) && (!asked || !o.output.isEmpty());
    QJsonArray rows;
    for (const QString& row : window->Rows())
        rows.append(row);
    result["rows"] = rows;
    result["title"] = window->windowTitle();
    delete window;
    return written ? 0 : 2;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (const auto error = Parse(ProbeArguments(argc, argv), options))
        return ProbeFail("csv-probe", *error);

    ProbeApp probe(argv);
    App& app = probe.app;
    app.csvType = {QStringLiteral("CSV File (*.csv)"), QString(), QStringLiteral("csv")};
    app.textType = {QStringLiteral("Text File (*.txt)"), QStringLiteral("TEXT"), QStringLiteral("txt")};
    // A report counts as a message: a save that met either has not written the file.
    QStringList& messages = probe.messages;
    app.showCrashDialog = [&](const QString& report) {
        messages << report;
        return CrashChoice::Continue;
    };
    RegisterToolWindows();

    QJsonObject result;
    const int code = options.frequencyList ? RunFrequencyList(app, options, messages, result)
                                           : RunGenerate(app, options, messages, result);
    QJsonArray shown;
    for (const QString& text : messages) {
        shown.append(text);
        std::fprintf(stderr, "%s\n", qPrintable(text));
    }
    result["messages"] = shown;
    PrintJson(result);
    return code;
}
