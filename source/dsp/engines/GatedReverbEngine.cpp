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

        constexpr float outputLevel = inverseSqrt8;
        constexpr double lookAheadMs = 5.0;

        float smoothingCoefficient (double seconds, double sampleRate)
        {
            return (float) (1.0 - std::exp (-1.0 / (seconds * sampleRate)));
        }
    }

    GatedReverbEngine::GatedReverbEngine() : NetworkReverbEngine (gatedDesign) {}

    void GatedReverbEngine::prepare (const juce::dsp::ProcessSpec& spec)
    {
        sampleRate = spec.sampleRate;
        network.prepare (sampleRate);

        attack = smoothingCoefficient (0.002, sampleRate);
        release = smoothingCoefficient (0.030, sampleRate);
        open = smoothingCoefficient (0.0015, sampleRate);
        close = smoothingCoefficient (0.025, sampleRate);

        lookAhead = (float) msToSamples (lookAheadMs, sampleRate);
        for (auto* line : { &midLine, &sideLine })
        {
            line->setMaximumDelayInSamples ((int) std::floor (lookAhead) + 4);
            line->setDelay (lookAhead);
        }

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
        holdSamples = (int) std::floor (msToSamples (60.0 + 390.0 * s, sampleRate));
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
                envelope += (peak - envelope) * (peak > envelope ? attack : release);

                if (peak > threshold || envelope > threshold)
                    holdCounter = holdSamples;

                auto target = 0.0f;
                if (holdCounter > 0)
                {
                    --holdCounter;
                    target = 1.0f;
                }

                gateGain += (target - gateGain) * (target > gateGain ? open : close);
                gains[i] = gateGain;
            }

            network.process (midDelayed.data(), sideDelayed.data(), n, netLeft.data(), netRight.data());

            for (size_t i = 0; i < (size_t) n; ++i)
            {
                outLeft[i] = softClip2 (outputLevel * netLeft[i] * gains[i]);
                outRight[i] = softClip2 (outputLevel * netRight[i] * gains[i]);
            }
        });
    }
}
