/*
 * Builds test signals, a sine and seeded noise, and measures them: RMS level, a ratio in decibels
 * and a magnitude spectrum from the framework's FFT. The functions keep no state.
 */
#pragma once

#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <vector>

namespace vlm
{
    namespace testsignals
    {
        inline constexpr double twoPi = juce::MathConstants<double>::twoPi;

        inline std::vector<float> sine (double frequency, double sampleRate, int length, float amplitude = 0.5f)
        {
            std::vector<float> out ((size_t) length);
            /* Phase is taken from the index each time, so it never drifts; 1000 Hz at 48000 Hz
               repeats every 48 samples. */
            for (int i = 0; i < length; ++i)
                out[(size_t) i] = amplitude * (float) std::sin (twoPi * frequency * i / sampleRate);
            return out;
        }

        inline std::vector<float> noise (int length, int seed = 1, float amplitude = 0.5f)
        {
            juce::Random random (seed);
            std::vector<float> out ((size_t) length);
            for (auto& s : out)
                s = amplitude * (2.0f * random.nextFloat() - 1.0f);
            return out;
        }

        inline double rms (const float* data, int length)
        {
            double sum = 0.0;
            for (int i = 0; i < length; ++i)
                sum += (double) data[i] * data[i];
            return length > 0 ? std::sqrt (sum / length) : 0.0;
        }

        inline double decibels (double ratio)
        {
            return 20.0 * std::log10 (ratio);
        }

        /** Magnitude spectrum (bins 0..N/2) of a real signal of length 2^order, zero-padded. */
        inline std::vector<float> magnitudeSpectrum (const std::vector<float>& signal, int order)
        {
            const auto size = 1 << order;
            juce::dsp::FFT fft (order);
            /* The transform works in place on twice the FFT size; a longer signal is cut to
               2^order samples. */
            std::vector<float> data ((size_t) (2 * size), 0.0f);
            std::copy_n (signal.begin(), std::min ((size_t) size, signal.size()), data.begin());
            fft.performFrequencyOnlyForwardTransform (data.data());
            /* Order 10 keeps bins 0..512, which is 513 values. */
            data.resize ((size_t) (size / 2 + 1));
            return data;
        }
    }
}
