#pragma once

#include "dsp/engines/IReverbEngine.h"

#include <cmath>
#include <vector>

namespace vlm
{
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
                sumT += t;
                sumL += level;
                sumTT += t * t;
                sumTL += t * level;
                ++count;
            }

            if (! reached || count < 2)
                return 0.0;

            const auto n = (double) count;
            const auto slope = (n * sumTL - sumT * sumL) / (n * sumTT - sumT * sumT);   // dB per second
            return slope < 0.0 ? -60.0 / slope : 0.0;
        }

        /** Energy per sample (left plus right) of a prepared engine's response to a stereo impulse,
            optionally in the octave band around bandHz. `finite` turns false if any sample is not. */
        inline std::vector<double> impulseEnergy (IReverbEngine& engine, double sampleRate, int length, double bandHz = 0.0,
                                                  bool* finite = nullptr)
        {
            constexpr int block = 1024;
            std::vector<double> energy ((size_t) length);
            juce::AudioBuffer<float> buffer (2, block);

            std::array<juce::dsp::IIR::Filter<float>, 2> octave;
            for (auto& filter : octave)
                filter.coefficients =
                    juce::dsp::IIR::Coefficients<float>::makeBandPass (sampleRate, (float) (bandHz > 0 ? bandHz : 1000.0), 1.41f);

            for (int start = 0; start < length; start += block)
            {
                const auto n = std::min (block, length - start);
                buffer.setSize (2, n, false, false, true);
                buffer.clear();
                if (start == 0)
                    buffer.setSample (0, 0, 1.0f), buffer.setSample (1, 0, 1.0f);

                juce::dsp::AudioBlock<float> view (buffer);
                engine.process (view);

                for (int i = 0; i < n; ++i)
                {
                    double sum = 0.0;
                    for (int c = 0; c < 2; ++c)
                    {
                        auto y = buffer.getSample (c, i);
                        if (finite != nullptr && ! std::isfinite (y))
                            *finite = false;
                        if (bandHz > 0)
                            y = octave[(size_t) c].processSample (y);
                        sum += (double) y * y;
                    }
                    energy[(size_t) (start + i)] = sum;
                }
            }

            return energy;
        }
    }
}
