/*
 * Builds the channel frequency lists a run writes one waterfall for: the MW grids come from two
 * counters stepped across 530 to 1800 kHz, the NDB range is every whole kHz, and user values are
 * filtered; ChannelsList picks one of the three from a ChannelChoice.
 */
#include "mainwindow/ChannelLists.h"

#include "mainwindow/ChannelFileNames.h"

#include <QSet>
#include <cmath>

std::vector<double> MwChannelsList(bool nineKHz, bool tenKHz)
{
    std::vector<double> list;
    // A grid that is off starts at 0, which f never reaches. With both on, f takes 530 (10 kHz),
    // then 531 (9 kHz), then 540, where both counters meet and the value is added once.
    int next9 = nineKHz ? 531 : 0;
    int next10 = tenKHz ? 530 : 0;
    for (int f = 530; f <= 1800; ++f) {
        if (f != next9 && f != next10)
            continue;
        list.push_back(f);
        if (f == next9)
            next9 += 9;
        if (f == next10)
            next10 += 10;
    }
    return list;
}

std::vector<double> NdbChannelsList()
{
    std::vector<double> list;
    for (int f = 150; f <= 530; ++f)
        list.push_back(f);
    return list;
}

std::vector<double> CustomChannelsList(const std::vector<double>& freqs)
{
    std::vector<double> list;
    // Two values with one channel-file name would have two write streams on one child.
    QSet<QString> names;
    for (double f : freqs) {
        if (!std::isfinite(f) || !(f > 0))
            continue;
        // A fixed point is used so that the duplicate test does not depend on the user's mark.
        // 530.0001 and 530.0004 both give "00530.000", so the second is dropped.
        const QString name = FormatChannelFrequency(f, u'.');
        if (names.contains(name))
            continue;
        names.insert(name);
        list.push_back(f);
    }
    return list;
}

std::vector<double> ChannelsList(const ChannelChoice& choice)
{
    if (choice.custom)
        return CustomChannelsList(choice.customFreqs);
    if (choice.ndb)
        return NdbChannelsList();
    return MwChannelsList(choice.nineKHz, choice.tenKHz);
}
