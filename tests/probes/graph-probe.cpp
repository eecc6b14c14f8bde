// graph-probe [--width-setting HZ] [--png OUT.png] STEP... FILE.fft
// Opens FILE.fft in a hidden main window and starts a fresh graph window whose width setting
// is HZ (4 unless given), then runs the steps in order and presses Update:
//   --channel NAME      loads the channel (its file name or its Channels menu caption) as
//                       channel selection does, then hands it to the graph (init)
//   --signal TEXT, --noise TEXT, --width TEXT    sets that field's text
//   --set-signal KHZ, --set-noise KHZ            SetSignal or SetNoise
// --png writes the chart as MakeGraph renders it at the canvas's first size, 962 x 527.
// Prints one JSON object. Exits 2, with the message on stderr, for a file that is not an FFT
// file, an unknown channel or a field step before --channel; other messages go to stderr and
// the probe carries on. No preferences file is read or written.
#include "ProbeSupport.h"
#include "mainwindow/ChannelFileNames.h"
#include "mainwindow/MainWindow.h"
#include "tools/GraphCanvas.h"
#include "tools/GraphChart.h"
#include "tools/UtcTimeAxis.h"
#include "tools/WindowGraph.h"

#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>

namespace {

struct Step {
    QString option;
    QString value;
};

struct Options {
    double widthSetting = 4;
    QString png;
    std::vector<Step> steps;
    QString file;
};


std::optional<QString> Parse(const QStringList& args, Options& o)
{
    static const QStringList kSteps = {"--channel", "--signal", "--noise", "--width", "--set-signal", "--set-noise"};
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        if (!a.startsWith("--")) {
            if (!o.file.isEmpty())
                return "more than one FFT file: " + a;
            o.file = a;
            continue;
        }
        if (i + 1 >= args.size())
            return a + " needs a value";
        const QString v = args[++i];
        if (a == "--width-setting") {
            const auto n = ProbeNumber(v);
            if (!n)
                return a + " needs a number, not " + v;
            o.widthSetting = *n;
        } else if (a == "--png") {
            o.png = v;
        } else if (kSteps.contains(a)) {
            if ((a == "--set-signal" || a == "--set-noise") && !ProbeNumber(v))
                return a + " needs a number, not " + v;
            o.steps.push_back({a, v});
        } else {
            return "unknown option " + a;
        }
    }
    if (o.file.isEmpty())
        return QString("no FFT file");
    return std::nullopt;
}

// The channel's position in the Channels menu, by file name or caption.
std::optional<int64_t> ChannelIndex(MainWindow& window, const QString& name)
{
    int64_t index = 0;
    for (const QString& child : window.fVirtualVolume->ChildNames()) {
        if (IsDataFileName(child))
            continue;
        const QAction* item = window.ChannelItem(index);
        if (child == name || (item && item->text() == name))
            return index;
        ++index;
    }
    return std::nullopt;
}

QJsonValue Bin(int64_t bin)
{
    return bin == WindowGraphState::kNoBin ? QJsonValue() : QJsonValue(double(bin));
}

QJsonArray Levels(const std::vector<double>& levels)
{
    QJsonArray out;
    for (double v : levels)
        out.append(v);
    return out;
}

QJsonObject Report(const WindowGraph& graph, const App& app)
{
    const WindowGraphState& s = graph.State();
    QJsonObject o;
    o["title"] = graph.windowTitle();
    o["lines"] = double(s.nLines);
    o["resolution"] = s.frequencyResolution;
    o["signal_text"] = graph.TextFieldGraphFreq()->text();
    o["noise_text"] = graph.TextFieldNoiseFreq()->text();
    o["width_text"] = graph.TextFieldGraphWidth()->text();
    o["width_setting"] = app.prefsGraphingBinsWidthHz;
    o["signal_label"] = graph.LabelGraphFreq()->text();
    o["noise_label"] = graph.LabelNoiseFreq()->text();
    o["width_label"] = graph.LabelWidth()->text();
    o["center_bin"] = Bin(s.centerBin);
    o["noise_center_bin"] = Bin(s.noiseCenterBin);
    o["first_bin"] = double(s.firstGraphBin);
    o["last_bin"] = double(s.lastGraphBin);
    QJsonArray times;
    for (const auto& t : s.graphTimestamps)
        times.append(t ? QJsonValue(double(*t)) : QJsonValue());
    o["times"] = times;
    o["signal_db"] = Levels(s.graphdB);
    o["noise_db"] = Levels(s.noisedB);
    // The time axis as MakeGraph draws it at the canvas's size.
    const UtcTimeAxis axis = GraphAxisLabels({s.graphTimestamps, s.graphdB, s.noisedB}, graph.Canvas1()->size()).timeAxis;
    o["x_range"] = QJsonArray{double(axis.low), double(axis.high)};
    QJsonArray ticks;
    for (const UtcTick& tick : axis.ticks)
        ticks.append(QJsonObject{{"value", double(tick.value)}, {"label", tick.label}});
    o["x_ticks"] = ticks;
    return o;
}

// Runs one step; an error message ends the probe.
std::optional<QString> RunStep(const Step& step, MainWindow& window, WindowGraph& graph, bool& handedOver)
{
    if (step.option == "--channel") {
        const auto index = ChannelIndex(window, step.value);
        if (!index)
            return "unknown channel " + step.value;
        window.SelectDisplayFrequency(*index);
        const auto data = window.GraphData();
        if (!data)
            return "channel " + step.value + " could not be shown";
        graph.init(data->displayWidth, data->freqWidthHz, data->lines, data->centreKHz, data->timestamps,
                   data->timestampsLength, data->levels);
        handedOver = true;
        return std::nullopt;
    }
    if (!handedOver)
        return step.option + " before --channel";
    if (step.option == "--signal")
        graph.TextFieldGraphFreq()->setText(step.value);
    else if (step.option == "--noise")
        graph.TextFieldNoiseFreq()->setText(step.value);
    else if (step.option == "--width")
        graph.TextFieldGraphWidth()->setText(step.value);
    else if (step.option == "--set-signal")
        graph.SetSignal(step.value.toDouble());
    else
        graph.SetNoise(step.value.toDouble());
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (const auto error = Parse(ProbeArguments(argc, argv), options))
        return ProbeFail("graph-probe", *error);

    ProbeApp probe(argv);
    App& app = probe.app;
    app.prefsGraphingBinsWidthHz = options.widthSetting;
    probe.echo = true;

    MainWindow* window = MainWindow::Instance();
    window->hide();
    std::optional<QString> error;
    app.RunGuarded([&] {
        window->OpenFftFile(FileReference(options.file));
        if (!window->fVirtualVolume) {
            error = options.file + " is not an FFT file";
            return;
        }
        WindowGraph* graph = WindowGraph::Instance();
        bool handedOver = false;
        for (const Step& step : options.steps)
            if ((error = RunStep(step, *window, *graph, handedOver)))
                return;
        graph->PushButtonUpdate_Action();
    });
    if (error)
        return ProbeFail("graph-probe", *error);
    WindowGraph* graph = WindowGraph::Existing();
    if (!graph || !probe.failures.isEmpty())
        return 1;
    if (!options.png.isEmpty() && !graph->graphPic().save(options.png, "PNG"))
        return ProbeFail("graph-probe", "could not write " + options.png);
    PrintJson(Report(*graph, app));
    delete graph;
    delete window;
    return 0;
}
