// The channel frequency lists in kHz that a processing run writes one waterfall for.
#pragma once

#include <vector>

// The 9 kHz grid (531 ... 1800), the 10 kHz grid (530 ... 1800), or both merged in
// ascending order with the shared values once; neither gives an empty list.
std::vector<double> MwChannelsList(bool nineKHz, bool tenKHz);
// Every whole kHz from 150 to 530.
std::vector<double> NdbChannelsList();
// The user's values in the user's order, without values at or below 0, values that are
// not finite numbers, and later values that would share a channel file with an earlier one.
std::vector<double> CustomChannelsList(const std::vector<double>& freqs);

// The list a run uses: custom overrides NDB, and NDB overrides the grids.
struct ChannelChoice {
    bool nineKHz = false;
    bool tenKHz = false;
    bool custom = false;
    std::vector<double> customFreqs;
    bool ndb = false;
};
std::vector<double> ChannelsList(const ChannelChoice& choice);
