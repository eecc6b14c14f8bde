// open-probe [--first GOOD.fft] FILE.fft
// A hidden main window opens GOOD.fft (if given) as File > Open FFT File does, then FILE.fft,
// then loads every channel of whichever file it shows, in menu order. Prints {"shown",
// "messages", "channels", "loaded", "unhandled"}. Exits 0 when it ran to the end, 2 on bad
// arguments.
#include "ProbeSupport.h"
#include "mainwindow/MainWindow.h"

#include <QJsonArray>
#include <QMenu>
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

    ProbeApp probe(argv);
    probe.echo = true;
    App& app = probe.app;
    const QStringList& messages = probe.messages;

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
    result["unhandled"] = !probe.failures.isEmpty();
    PrintJson(result);
    delete window;
    return 0;
}
