#pragma once

#include <cmath>
#include <vector>

/** Reverberation time from an impulse response by Schroeder's backward integration: the
    energy decay curve is fitted by least squares between -5 and -35 dB (T30) and extended to
    60 dB. Returns 0 when the response never falls 35 dB. */
namespace DecayAnalysis
{
    inline double rt60 (const std::vector<double>& energy, double sampleRate)
    {
        std::vector<double> curve (energy.size());
        double remaining = 0.0;
        for (size_t i = energy.size(); i-- > 0;)
            curve[i] = (remaining += energy[i]);

        if (remaining <= 0.0)
            return 0.0;

        double sumT = 0, sumL = 0, sumTT = 0, sumTL = 0;
        size_t count = 0;
        bool reached = false;

        for (size_t i = 0; i < curve.size(); ++i)
        {
            const auto level = 10.0 * std::log10 (curve[i] / remaining + 1.0e-300);

            if (level > -5.0)
                continue;

            if (level < -35.0)
            {
                reached = true;
                break;
            }

            const auto t = (double) i / sampleRate;
            sumT += t; sumL += level; sumTT += t * t; sumTL += t * level;
            ++count;
        }

        if (! reached || count < 2)
            return 0.0;

        const auto n = (double) count;
        const auto slope = (n * sumTL - sumT * sumL) / (n * sumTT - sumT * sumT);   // dB per second
        return slope < 0.0 ? -60.0 / slope : 0.0;
    }
}
