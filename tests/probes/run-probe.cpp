// run-probe --fft N --display-width W --freq-width HZ [--speedup S] [--divisor D]
//           [--iq-channel 1|2] [--ppm X] [--channels 9k|10k|both|ndb|custom:F1,F2,...]
//           [--utc-offset H] [--data-offset N] [--bandwidth-percent P] [--delete-after]
//           -o OUT.fft RECORDING...
// One processing run through the program's own path: a hidden main window's StartProcessing,
// the processing thread, the signal library and the container, until the run has ended.
// Prints {"lines", "channels", "seconds"}. Exits 0 after a run, 2 when the input is not usable
// or the run did not start (the program's messages go to stderr), 1 when the run failed.
#include "ProbeSupport.h"
#include "mainwindow/MainWindow.h"
#include "platform/Numbers.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QTimer>

namespace {

// The parsed command line. The defaults apply when an option is absent: speedup and divisor 1, I/Q
// channel 1, and the 10 kHz channels alone.
struct Options {
    int64_t fft = 0;
    int64_t displayWidth = 0;
    double freqWidth = 0;
    int64_t speedup = 1;
    int64_t divisor = 1;
    int64_t iqChannel = 1;
    double ppm = 0;
    bool nineKHz = false, tenKHz = true, ndb = false, custom = false;
    std::vector<double> customFreqs;
    int64_t utcOffset = 0;
    int64_t dataOffset = 0;
    double bandwidthPercent = 0;
    bool deleteAfter = false;
    QString output;
    QStringList recordings;
};

// Sets all four channel flags from one choice, so a later --channels replaces an earlier one.
// "both" sets 9k and 10k. "custom:" takes a comma-separated list: empty entries are skipped, and
// any entry that is not a number fails the whole choice. A bare "custom:" still returns true, with
// no frequencies added. An unknown word clears every flag and returns false.
bool SetChannels(Options& o, const QString& choice)
{
    o.nineKHz = choice == "9k" || choice == "both";
    o.tenKHz = choice == "10k" || choice == "both";
    o.ndb = choice == "ndb";
    o.custom = choice.startsWith("custom:");
    if (o.custom) {
        for (const QString& f : choice.mid(7).split(u',', Qt::SkipEmptyParts)) {
            const auto v = ProbeNumber(f);
            if (!v)
                return false;
            o.customFreqs.push_back(*v);
        }
    }
    return o.nineKHz || o.tenKHz || o.ndb || o.custom;
}

// Returns the first error as text, or nullopt when the options are complete. Indexing starts at 1
// to skip the program name. Recordings keep their command-line order.
std::optional<QString> Parse(const QStringList& args, Options& o)
{
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == "--delete-after") {
            o.deleteAfter = true;
            continue;
        }
        if (!a.startsWith("-")) {
            o.recordings << a;
            continue;
        }
        // Every option other than --delete-after consumes the next argument, even one that itself
        // starts with "-".
        if (i + 1 >= args.size())
            return a + " needs a value";
        const QString v = args[++i];
        // The number is parsed for every value but used only by the numeric options; -o and
        // --channels take the text as it is.
        const std::optional<double> n = ProbeNumber(v);
        if (a == "-o")
            o.output = v;
        else if (a == "--channels") {
            if (!SetChannels(o, v))
                return "unknown channel choice " + v;
        } else if (!n)
            return a + " needs a number, not " + v;
        else if (a == "--fft")
            o.fft = ToInt64(*n);
        else if (a == "--display-width")
            o.displayWidth = ToInt64(*n);
        else if (a == "--freq-width")
            o.freqWidth = *n;
        else if (a == "--speedup")
            o.speedup = ToInt64(*n);
        else if (a == "--divisor")
            o.divisor = ToInt64(*n);
        else if (a == "--iq-channel")
            o.iqChannel = ToInt64(*n);
        else if (a == "--ppm")
            o.ppm = *n;
        else if (a == "--utc-offset")
            o.utcOffset = ToInt64(*n);
        else if (a == "--data-offset")
            o.dataOffset = ToInt64(*n);
        else if (a == "--bandwidth-percent")
            o.bandwidthPercent = *n;
        else
            return "unknown option " + a;
    }
    // These checks run only after the loop, so options may come in any order. Only fft, display
    // width and freq width are checked for range here; speedup, divisor and the I/Q channel pass
    // unchecked.
    if (o.output.isEmpty())
        return QString("no output file (-o OUT.fft)");
    if (o.recordings.isEmpty())
        return QString("no recordings");
    if (o.fft <= 0 || o.displayWidth <= 0 || o.freqWidth <= 0)
        return QString("--fft, --display-width and --freq-width are needed");
    return std::nullopt;
}

// Copies the run settings into App before the window is made and the run is started. The bandwidth
// percent goes through StoreBandwidthPercent rather than being assigned to a field.
void ApplySettings(App& app, const Options& o)
{
    app.ppm = o.ppm;
    app.prefsUtcOffset = o.utcOffset;
    app.prefsDataOffset = o.dataOffset;
    app.StoreBandwidthPercent(o.bandwidthPercent);
    app.prefsDeleteFileAfterProcessing = o.deleteAfter;
}

// Lists the output volume's child names except those ending in .DAT, whatever their case. A null
// volume gives an empty array.
QJsonArray ChannelNames(VirtualVolume* volume)
{
    QJsonArray names;
    if (volume) {
        for (const QString& name : volume->ChildNames())
            if (!name.endsWith(".DAT", Qt::CaseInsensitive))
                names.append(name);
    }
    return names;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    // Argument errors end the probe before any application object exists.
    if (const auto error = Parse(ProbeArguments(argc, argv), options))
        return ProbeFail("run-probe", *error);

    ProbeApp probe(argv);
    App& app = probe.app;
    ApplySettings(app, options);

    MainWindow* window = MainWindow::Instance();
    window->hide();
    QElapsedTimer clock;
    clock.start();
    // Whether the run started is judged afterwards, from RunInProgress, and not from anything
    // StartProcessing returns.
    app.RunGuarded([&] {
        window->StartProcessing(FileReference(options.output), options.recordings, options.displayWidth,
                                options.freqWidth, options.fft, options.nineKHz, options.tenKHz, options.custom,
                                options.customFreqs, options.ndb, options.speedup, options.divisor,
                                options.iqChannel);
    });
    const bool started = window->RunInProgress();
    if (started) {
        // A local event loop keeps Qt events flowing during the run. A 20 ms poll quits it at the
        // first tick on which RunInProgress is false.
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (!window->RunInProgress())
                loop.quit();
        });
        poll.start(20);
        loop.exec();
    }
    // The time covers starting the run and waiting for it, and is taken before the messages are
    // printed.
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    probe.PrintMessages();
    // When the run never started, the exit is 2 if the program reported anything. Otherwise
    // ProbeFail reports it and its return value is the exit code.
    if (!started) {
        delete window;
        return probe.failures.isEmpty() && probe.messages.isEmpty() ? ProbeFail("run-probe", "the run did not start") : 2;
    }

    QJsonObject result;
    // Read only after the run has ended, so the count is final.
    result["lines"] = double(window->theReadDataThread->currentTotalLine.load());
    result["channels"] = ChannelNames(window->fVirtualVolume.get());
    result["seconds"] = seconds;
    PrintJson(result);
    delete window;
    // The JSON is printed even when failures were recorded; the exit code alone then says 1.
    return probe.failures.isEmpty() ? 0 : 1;
}
