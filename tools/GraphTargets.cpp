/*
 * Fills three graph slots of the shared WaterfallTargets with lambdas. Each lambda fetches
 * WindowGraph::Instance() only when it is called and forwards its arguments unchanged.
 */
#include "tools/GraphTargets.h"

#include "mainwindow/WaterfallTargets.h"
#include "tools/WindowGraph.h"

void RegisterGraphTargets()
{
    WaterfallTargets& targets = WaterfallTargets::Shared();
    // Unpacks the waterfall's data struct field by field into the graph window's init, in init's
    // parameter order.
    targets.GraphInit = [](const WaterfallGraphData& d) {
        WindowGraph::Instance()->init(d.displayWidth, d.freqWidthHz, d.lines, d.centreKHz, d.timestamps,
                                      d.timestampsLength, d.levels);
    };
    targets.GraphSetSignal = [](double kHz) { WindowGraph::Instance()->SetSignal(kHz); };
    targets.GraphSetNoise = [](double kHz) { WindowGraph::Instance()->SetNoise(kHz); };
}
