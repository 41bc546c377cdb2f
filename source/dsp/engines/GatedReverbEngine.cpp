/*
 * Gated reverb: a look-ahead line holds the mid and side input back while a gate keyed from the
 * undelayed input computes a gain for each sample of the network's output. A peak follower and the
 * instantaneous peak rearm a hold counter whenever either passes threshold. While the counter
 * runs, the gain rises toward 1 with the open step; after it runs out, the gain falls to 0 with
 * the close step. setSize converts the hold at the stored rate, so prepare's own setSize (0.5)
 * replaces anything set earlier.
 */
#include "dsp/engines/GatedReverbEngine.h"

#include "dsp/blocks/ClampSetting.h"
#include "dsp/blocks/Milliseconds.h"
#include "dsp/blocks/SoftClip.h"

namespace vlm
{
    namespace
    {
        const NetworkDesign<8> gatedDesign {
            .baseDelayMs = { 18.3f, 22.7f, 26.9f, 31.3f, 35.7f, 39.1f, 43.7f, 49.3f },
            .lfoRatesHz = { 0.12f, 0.18f, 0.16f, 0.24f, 0.28f, 0.22f, 0.31f, 0.37f },
            .lineSignPattern = { 1, 1, -1, -1, 1, -1, 1, -1 },
            .depthBaseMs = 0.17f,
            .phaseStep = 0.9f,
            .scaleLo = 0.65f,
            .scaleHi = 1.3f,
            .lowBandFactor = 1.1f,
            .dampingMaxHz = 17000.0f,
            .dampingMinHz = 900.0f,
            .diffuserSpanMs = 2.0f,
            .diffuserSeed = 5501u,
            .startDecaySeconds = 2.0f,
            .startDampingCoefficient = 0.3f,
        };

        /** The gate around the network: its look-ahead, its key's peak follower, its fades and its
            hold, which Size stretches. */
        struct GateDesign
        {
            double lookAheadMs;               // the network hears the input this late, after the gate opens
            double attackMs, releaseMs;       // the key's peak follower
            double openMs, closeMs;           // the gate's fades
            double holdShortMs, holdLongMs;   // the hold at Size 0 and 1
        };

        constexpr GateDesign gate {
            .lookAheadMs = 5.0,
            .attackMs = 2.0,
            .releaseMs = 30.0,
            .openMs = 1.5,
            .closeMs = 25.0,
            .holdShortMs = 60.0,
            .holdLongMs = 450.0,
        };

        constexpr float outputLevel = inverseSqrt8;

        /** A one-pole follower's step for a time constant in milliseconds. */
        float smoothingCoefficient (double ms, double sampleRate)
        {
            // For 2 ms at 48 kHz the time constant is 96 samples, so the step is 1 - exp(-1/96),
            // about 0.0104. With it, a follower covers about 63% of a jump in those 96 samples.
            return (float) (1.0 - std::exp (-1.0 / (msToSeconds (ms) * sampleRate)));
        }
    }

    GatedReverbEngine::GatedReverbEngine() : NetworkReverbEngine (gatedDesign) {}

    void GatedReverbEngine::prepare (const juce::dsp::ProcessSpec& spec)
    {
        sampleRate = spec.sampleRate;
        network.prepare (sampleRate);

        attack = smoothingCoefficient (gate.attackMs, sampleRate);
        release = smoothingCoefficient (gate.releaseMs, sampleRate);
        open = smoothingCoefficient (gate.openMs, sampleRate);
        close = smoothingCoefficient (gate.closeMs, sampleRate);

        lookAhead = (float) msToSamples (gate.lookAheadMs, sampleRate);
        for (auto* line : { &midLine, &sideLine })
        {
            // At 48 kHz, 5 ms is 240 samples, so each line holds up to 244, a few samples beyond
            // its fixed delay.
            line->setMaximumDelayInSamples ((int) std::floor (lookAhead) + 4);
            line->setDelay (lookAhead);
        }

        // reset zeroes the envelope, hold counter and gate gain, so the gate starts closed.
        reset();
        setSize (0.5f);   // until the slot sends the band's own Size
    }

    void GatedReverbEngine::reset()
    {
        network.reset();
        midLine.reset();
        sideLine.reset();
        envelope = 0.0f;
        holdCounter = 0;
        gateGain = 0.0f;
    }

    void GatedReverbEngine::setSize (float size)
    {
        const auto s = clampSetting (size, 0.0f, 1.0f);
        network.setSize (s);
        // The hold runs from 60 ms at Size 0 to 450 ms at Size 1. At Size 0.5 and 48 kHz it is 255
        // ms, which is 12240 samples.
        holdSamples = (int) std::floor (msToSamples (gate.holdShortMs + (gate.holdLongMs - gate.holdShortMs) * s, sampleRate));
    }

    void GatedReverbEngine::process (juce::dsp::AudioBlock<float>& block)
    {
        processInChunks (block,
                         [this] (const float* l, const float* r, float* outLeft, float* outRight, int n)
                         {
            const MidSide input (l, r, n);
            Piece midDelayed, sideDelayed, gains, netLeft, netRight;

            for (size_t i = 0; i < (size_t) n; ++i)
            {
                // The input of 5 ms ago, then this sample into the look-ahead.
                midDelayed[i] = midLine.read();
                sideDelayed[i] = sideLine.read();
                midLine.push (input.mid[i]);
                sideLine.push (input.side[i]);

                // The key is the undelayed input: a peak follower and the instantaneous peak.
                const auto peak = std::max (std::abs (l[i]), std::abs (r[i]));
                // The attack step applies when the peak rises above the follower, the release step
                // otherwise.
                envelope += (peak - envelope) * (peak > envelope ? attack : release);

                // Each crossing rearms the full hold, so the countdown starts only once both the
                // peak and the follower have dropped to or below threshold.
                if (peak > threshold || envelope > threshold)
                    holdCounter = holdSamples;

                auto target = 0.0f;
                if (holdCounter > 0)
                {
                    --holdCounter;
                    target = 1.0f;
                }

                // The gain moves toward its target with the 1.5 ms open step or the 25 ms close
                // step, so it ramps rather than jumps.
                gateGain += (target - gateGain) * (target > gateGain ? open : close);
                gains[i] = gateGain;
            }

            // The network hears the delayed input. By then a gate opening from closed has had 5
            // ms, about 3.3 open time constants, to rise, which is roughly 96% of the way to 1.
            network.process (midDelayed.data(), sideDelayed.data(), n, netLeft.data(), netRight.data());

            for (size_t i = 0; i < (size_t) n; ++i)
            {
                // Each output sample takes the gate gain computed for the same index.
                outLeft[i] = softClip2 (outputLevel * netLeft[i] * gains[i]);
                outRight[i] = softClip2 (outputLevel * netRight[i] * gains[i]);
            }
        });
    }
}
