#pragma once

#include "dsp/blocks/ClampSetting.h"
#include "dsp/blocks/Decay.h"
#include "dsp/blocks/Milliseconds.h"
#include "dsp/blocks/Oscillators.h"
#include "dsp/blocks/filters/Damping.h"
#include "dsp/blocks/filters/OnePole.h"
#include "dsp/blocks/lanes/LineLanes.h"
#include "dsp/blocks/network/NetworkDesign.h"
#include "dsp/blocks/network/Primes.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vlm
{
    /** What a network design becomes at a sample rate and under Size, Decay and Damping: each
        line's length, modulation depth, oscillator, polarity and target delay, its two decay gains,
        and the lines' damping. The setters change these and nothing else; the network's run
        (ModulatedDelayNetwork) reads them. Per-line values are kept eight lines side by side. */
    template <std::size_t N>
    class NetworkTuning
    {
    public:
        using Floats = lanes::Lines<lanes::Floats, N>;
        using Oscillators = std::array<SineRotator<lanes::Doubles>, N / lanes::width>;

        static constexpr float maxLoopGain = 0.99999f;
        static constexpr double lowBandCornerHz = 180.0;   // below it, the decay lasts lowBandFactor times longer
        static constexpr float depthStepMs = 0.009f;       // each line is modulated this much deeper than the one before

        // A line's room beyond its longest target delay (scaleHi x its base), for the modulation and
        // the four-point read.
        static constexpr double spareMs = 2.0;
        static constexpr int spareSamples = 132;

        explicit NetworkTuning (const NetworkDesign<N>& d) :
            design (d), decaySeconds (d.startDecaySeconds), dampingCoefficient (d.startDampingCoefficient)
        {}

        /** Everything that depends on the rate: the lines' lengths, longest delays, depths,
            oscillators and polarities, the low band's corner, then the targets and gains. */
        void prepare (double newSampleRate)
        {
            sampleRate = newSampleRate;

            for (size_t k = 0; k < N; ++k)
            {
                const auto j = (int) k;
                base[k] = (float) msToSamples (design.baseDelayMs[k], sampleRate);

                lengths[k] =
                    std::max (8, (int) std::floor (msToSeconds (spareMs) * sampleRate + (double) design.scaleHi * base[k]) + spareSamples);
                lanes::set (maxDelay, k, (float) (lengths[k] - 3));

                // Times 0.001 rather than msToSamples's division by 1000, which rounds otherwise: the
                // depths are what the network was tuned with.
                lanes::set (depth, k, (float) ((double) (design.depthBaseMs + depthStepMs * (float) j) * sampleRate * 0.001));

                // Each lane of the oscillators is prepared as a single SineRotator would be.
                SineRotator<> oscillator;
                oscillator.prepare ((double) design.lfoRatesHz[k], sampleRate, design.phaseStep * (float) j);
                auto& lanesOf = startingOscillators[k / lanes::width];
                const auto lane = k % lanes::width;
                lanesOf.step[lane] = oscillator.step;
                lanesOf.cosW[lane] = oscillator.cosW;
                lanesOf.sinW[lane] = oscillator.sinW;
                lanesOf.x[lane] = oscillator.x;
                lanesOf.y[lane] = oscillator.y;

                lanes::set (sign, k, design.lineSignPattern[k]);
            }

            lanes::fill (lowBandCoefficient, (float) (1.0 - onePolePoleAtHz (lowBandCornerHz, sampleRate)));
            updateTargetDelays();
        }

        void setSize (float newSize)
        {
            size = clampSetting (newSize, 0.0f, 1.0f);
            updateTargetDelays();
        }

        void setDecay (float newDecaySeconds)
        {
            decaySeconds = clampDecay (newDecaySeconds);
            updateFeedbackGains();
        }

        void setDamping (float damping)
        {
            dampingCoefficient = vlm::dampingCoefficient (damping, design.dampingMaxHz, design.dampingMinHz, sampleRate);
        }

        const NetworkDesign<N>& getDesign() const noexcept { return design; }
        float getSize() const noexcept { return size; }

        /** The lines' lengths in samples; a delay reaches at most length - 3 (getMaxDelays). */
        const std::array<int, N>& getLineLengths() const noexcept { return lengths; }

        /** The lines' oscillators at their starting phases. */
        const Oscillators& getStartingOscillators() const noexcept { return startingOscillators; }

        /** The delays Size asks for: primes, so that the lines' echoes never line up. */
        const Floats& getTargetDelays() const noexcept { return targets; }

        const Floats& getMaxDelays() const noexcept { return maxDelay; }
        const Floats& getDepths() const noexcept { return depth; }
        const Floats& getSigns() const noexcept { return sign; }
        const Floats& getGainsDirect() const noexcept { return gainDirect; }
        const Floats& getGainsLow() const noexcept { return gainLow; }
        const Floats& getLowBandCoefficients() const noexcept { return lowBandCoefficient; }
        float getDampingCoefficient() const noexcept { return dampingCoefficient; }

    private:
        void updateTargetDelays()
        {
            const auto scale = design.scaleLo + (design.scaleHi - design.scaleLo) * size;

            for (size_t j = 0; j < N; ++j)
                lanes::set (targets, j, (float) Primes::nearest ((int) std::round (base[j] * scale)));

            updateFeedbackGains();
        }

        void updateFeedbackGains()
        {
            const auto lowBandDecaySeconds = design.lowBandFactor * decaySeconds;

            for (size_t j = 0; j < N; ++j)
            {
                const auto d = (double) lanes::get (targets, j);
                const auto gHigh = gainForT60 (d, decaySeconds, sampleRate);
                const auto gLow = gainForT60 (d, lowBandDecaySeconds, sampleRate);

                const auto direct = std::min (gHigh, maxLoopGain);
                lanes::set (gainDirect, j, direct);
                lanes::set (gainLow, j, std::max (std::min (gLow, maxLoopGain), direct) - direct);
            }
        }

        NetworkDesign<N> design;
        double sampleRate = 44100.0;
        float size = 0.5f;
        float decaySeconds;
        float dampingCoefficient;   // the lines' one-pole low-pass: y = a y + (1 - a) x

        std::array<float, N> base {};
        std::array<int, N> lengths {};
        Oscillators startingOscillators {};
        Floats targets {}, maxDelay {}, depth {}, sign {};
        Floats gainDirect {}, gainLow {};
        Floats lowBandCoefficient {};   // the low band's one-pole step 1 - a (180 Hz), the same in every lane
    };
}
