// Hands the waterfall's "Graph As Signal" and "Graph As Noise" to the single graph window.
#pragma once

void RegisterGraphTargets();
