// A run's clock correction: the ppm error scales each recording's sample rate up and its
// centre down; a measured rate above 0 replaces every recording's rate outright.
#pragma once

inline double PpmFactor(double ppm) { return ppm / 1000000.0 + 1.0; }

inline double CorrectedSampleRate(double rate, double ppm, double measuredRate)
{
    return measuredRate > 0 ? measuredRate : PpmFactor(ppm) * rate;
}
