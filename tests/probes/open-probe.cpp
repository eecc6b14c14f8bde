// open-probe [--first GOOD.fft] FILE.fft
// A hidden main window opens GOOD.fft (if given) as File > Open FFT File does, then FILE.fft,
// then loads every channel of whichever file it shows, in menu order. Prints {"shown",
// "messages", "channels", "loaded", "unhandled"}. Exits 0 when it ran to the end, 2 on bad
// arguments.
#include "app/App.h"
#include "mainwindow/MainWindow.h"
#include "platform/UserMessage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QTemporaryDir>
#include <cstdio>

namespace {

int Usage(const QString& why)
{
    std::fprintf(stderr, "open-probe: %s\nUsage: open-probe [--first GOOD.fft] FILE.fft\n", qPrintable(why));
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QString first, file;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a == "--first" && i + 1 < argc && first.isEmpty())
            first = QString::fromLocal8Bit(argv[++i]);
        else if (!a.startsWith("-") && file.isEmpty())
            file = a;
        else
            return Usage("unexpected argument " + a);
    }
    if (file.isEmpty())
        return Usage("no FFT file");

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    App app(qtArgc, argv);
    // The user's preferences file is neither read nor written.
    QTemporaryDir prefs;
    app.prefsLocation = {QString(), prefs.path()};
    SetNoFileDefaults(app);
    QStringList messages;
    SetMessageHandler([&](const QString& text) {
        messages << text;
        std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    bool unhandled = false;
    app.showCrashDialog = [&](const QString& report) {
        unhandled = true;
        std::fprintf(stderr, "%s\n", qPrintable(report));
        return CrashChoice::Continue;
    };

    MainWindow* window = MainWindow::Instance();
    window->hide();
    // As the menu item does: a file that opened joins Recent Items.
    const auto open = [&](const QString& path) {
        app.RunGuarded([&] {
            const FileReference reference(path);
            if (window->OpenFftFile(reference))
                app.AddRecentItem(reference);
        });
    };
    if (!first.isEmpty())
        open(first);
    open(file);

    const QMenu* menu = window->ChannelsMenu();
    const int64_t channels = menu ? std::max<int64_t>(int64_t(menu->actions().size()) - 2, 0) : 0;
    int64_t loaded = 0;
    for (int64_t k = 0; k < channels; ++k) {
        const qsizetype before = messages.size();
        bool failed = false;
        app.RunGuarded([&] {
            try {
                window->SelectDisplayFrequency(k);
            } catch (...) {
                failed = true;
                throw;
            }
        });
        if (!failed && messages.size() == before && window->displayFrequency
            && window->displayFrequency == window->theReadDataThread->theFrequencies[size_t(k)])
            ++loaded;
    }

    QJsonObject result;
    result["shown"] = window->fVirtualVolume ? QJsonValue(window->fVirtualVolume->Path()) : QJsonValue();
    result["messages"] = QJsonArray::fromStringList(messages);
    result["channels"] = double(channels);
    result["loaded"] = double(loaded);
    result["unhandled"] = unhandled;
    std::printf("%s\n", QJsonDocument(result).toJson(QJsonDocument::Compact).constData());
    delete window;
    return 0;
}
