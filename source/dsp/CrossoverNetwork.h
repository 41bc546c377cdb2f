#pragma once

#include <juce_dsp/juce_dsp.h>

#include "dsp/blocks/lanes/VectorLanes.h"
#include "dsp/vocabulary/BandSettings.h"

#include <array>
#include <cstring>

namespace vlm
{
    /** A fourth-order Linkwitz-Riley section for up to two channels that computes exactly as the
        framework's juce::dsp::LinkwitzRileyFilter does (the same coefficients, the same operations in
        the same order), but inline and for `Count` neighbouring channels at once: the crossover runs
        seven of them on every sample, and with the compiler's vector types the two channels of a
        stereo sample are one two-lane operation each (every lane rounds as the float operation does,
        so the output is the same). */
    class LinkwitzRileySection
    {
    public:
        static constexpr int maxChannels = 2;

        void prepare (double newSampleRate)
        {
            sampleRate = newSampleRate;
            update();
            reset();
        }

        void reset() noexcept { s1 = s2 = s3 = s4 = {}; }

        void setCutoffFrequency (float hz) noexcept
        {
            cutoff = hz;
            update();
        }

        /** Takes another section's cutoff and coefficients, as setCutoffFrequency would compute
            them at the same rate: a gliding split sets three all-passes on every sample. */
        void copyCutoffFrom (const LinkwitzRileySection& other) noexcept
        {
            jassert (other.sampleRate == sampleRate);
            cutoff = other.cutoff;
            g = other.g;
            R2 = other.R2;
            h = other.h;
        }

        /** The low-pass and the high-pass outputs (the high one as the all-pass less the low) of
            channels first .. first + Count - 1. */
        template <size_t Count>
        void split (size_t first, const float* x, float* low, float* high) noexcept
        {
#if VELMORA_VECTOR_LANES
            if constexpr (Count == 2)
            {
                std::array<Pair, 4> state;
                Pair in, lowPair, highPair;
                loadPairs (state, first);
                std::memcpy (&in, x, sizeof (Pair));
                splitStep (in, state[0], state[1], state[2], state[3], lowPair, highPair);
                storePairs (state, first);
                std::memcpy (low, &lowPair, sizeof (Pair));
                std::memcpy (high, &highPair, sizeof (Pair));
                return;
            }
#endif
            for (size_t k = 0, c = first; k < Count; ++k, ++c)
                splitStep (x[k], s1[c], s2[c], s3[c], s4[c], low[k], high[k]);
        }

        /** The all-pass with the same phase as the split, in place. */
        template <size_t Count>
        void allpass (size_t first, float* x) noexcept
        {
#if VELMORA_VECTOR_LANES
            if constexpr (Count == 2)
            {
                std::array<Pair, 4> state;
                Pair v;
                loadPairs (state, first);
                std::memcpy (&v, x, sizeof (Pair));
                allpassStep (v, state[0], state[1]);
                storePairs (state, first);
                std::memcpy (x, &v, sizeof (Pair));
                return;
            }
#endif
            for (size_t k = 0, c = first; k < Count; ++k, ++c)
                allpassStep (x[k], s1[c], s2[c]);
        }

    private:
        template <typename Value>
        void splitStep (Value x, Value& a1, Value& a2, Value& a3, Value& a4, Value& low, Value& high) const noexcept
        {
            const Value yH = (x - (R2 + g) * a1 - a2) * h;

            const Value yB = g * yH + a1;
            a1 = g * yH + yB;

            const Value yL = g * yB + a2;
            a2 = g * yB + yL;

            const Value yH2 = (yL - (R2 + g) * a3 - a4) * h;

            const Value yB2 = g * yH2 + a3;
            a3 = g * yH2 + yB2;

            const Value yL2 = g * yB2 + a4;
            a4 = g * yB2 + yL2;

            low = yL2;
            high = yL - R2 * yB + yH - yL2;
        }

        template <typename Value>
        void allpassStep (Value& x, Value& a1, Value& a2) const noexcept
        {
            const Value yH = (x - (R2 + g) * a1 - a2) * h;

            const Value yB = g * yH + a1;
            a1 = g * yH + yB;

            const Value yL = g * yB + a2;
            a2 = g * yB + yL;

            x = yL - R2 * yB + yH;
        }

#if VELMORA_VECTOR_LANES
        using Pair = float __attribute__ ((vector_size (8)));

        void loadPairs (std::array<Pair, 4>& state, size_t first) const noexcept
        {
            std::memcpy (&state[0], s1.data() + first, sizeof (Pair));
            std::memcpy (&state[1], s2.data() + first, sizeof (Pair));
            std::memcpy (&state[2], s3.data() + first, sizeof (Pair));
            std::memcpy (&state[3], s4.data() + first, sizeof (Pair));
        }

        void storePairs (const std::array<Pair, 4>& state, size_t first) noexcept
        {
            std::memcpy (s1.data() + first, &state[0], sizeof (Pair));
            std::memcpy (s2.data() + first, &state[1], sizeof (Pair));
            std::memcpy (s3.data() + first, &state[2], sizeof (Pair));
            std::memcpy (s4.data() + first, &state[3], sizeof (Pair));
        }
#endif

        void update() noexcept
        {
            g = (float) std::tan (juce::MathConstants<double>::pi * cutoff / sampleRate);
            R2 = (float) std::sqrt (2.0);
            h = (float) (1.0 / (1.0 + R2 * g + g * g));
        }

        std::array<float, maxChannels> s1 {}, s2 {}, s3 {}, s4 {};
        double sampleRate = 44100.0;
        float cutoff = 2000.0f, g = 0.0f, R2 = 0.0f, h = 0.0f;
    };

    /** Splits one sample of one channel into four bands with three fourth-order Linkwitz-Riley
        crossovers. The lower bands pass allpasses at the upper split points, so the four bands
        add back to an allpassed copy of the input: flat magnitude. */
    class CrossoverNetwork
    {
    public:
        static constexpr int numBands = MultibandSettings::numBands;

        void prepare (const juce::dsp::ProcessSpec& spec);
        void reset();

        /** The caller keeps 20 <= f1 < f2 < f3 <= 0.49 x sample rate. */
        void setSplitFrequencies (float f1, float f2, float f3);

        void processSample (int channel, float x, float (&out)[numBands]) noexcept
        {
            float bands[numBands][1];
            processChannels<1> ((size_t) channel, &x, bands);

            for (size_t b = 0; b < numBands; ++b)
                out[b] = bands[b][0];
        }

        /** One sample of channels first .. first + Count - 1 (Count <= 2), side by side: x holds
            their inputs, bands[b] their outputs in band b. */
        template <size_t Count>
        void processChannels (size_t first, const float* x, float (&bands)[numBands][Count]) noexcept
        {
            float high1[Count], high2[Count];
            split1.split<Count> (first, x, bands[0], high1);
            split2.split<Count> (first, high1, bands[1], high2);
            split3.split<Count> (first, high2, bands[2], bands[3]);

            comp2.allpass<Count> (first, bands[0]);
            comp3Low.allpass<Count> (first, bands[0]);
            comp3Mid.allpass<Count> (first, bands[1]);
        }

    private:
        LinkwitzRileySection split1, split2, split3;
        LinkwitzRileySection comp2, comp3Low, comp3Mid;
    };
}
