/*
 * Ambience reverb: an eight-line modulated network with the shortest line table and no other stage
 * around it. The constructor hands ambienceDesign to NetworkReverbEngine, prepare gives the
 * network its rate, and process splits each chunk into mid and side, runs both through the
 * network, and soft-clips its scaled stereo output.
 */
#include "dsp/engines/AmbienceReverbEngine.h"

#include "dsp/blocks/SoftClip.h"

namespace vlm
{
    namespace
    {
        const NetworkDesign<8> ambienceDesign {
            .baseDelayMs = { 5.3f, 6.7f, 7.9f, 8.7f, 9.7f, 11.3f, 12.7f, 14.9f },
            .lfoRatesHz = { 0.14f, 0.22f, 0.17f, 0.26f, 0.19f, 0.29f, 0.31f, 0.37f },
            .lineSignPattern = { 1, -1, -1, 1, -1, 1, 1, -1 },
            .depthBaseMs = 0.09f,
            .phaseStep = 0.8f,
            .scaleLo = 0.7f,
            .scaleHi = 1.3f,
            .lowBandFactor = 1.08f,
            .dampingMaxHz = 16000.0f,
            .dampingMinHz = 1500.0f,
            .diffuserSpanMs = 1.1f,
            .diffuserSeed = 4211u,
            .startDecaySeconds = 0.4f,
            .startDampingCoefficient = 0.3f,
        };

        constexpr float outputLevel = inverseSqrt8;
    }

    AmbienceReverbEngine::AmbienceReverbEngine() : NetworkReverbEngine (ambienceDesign) {}

    void AmbienceReverbEngine::prepare (const juce::dsp::ProcessSpec& spec)
    {
        network.prepare (spec.sampleRate);
    }

    void AmbienceReverbEngine::process (juce::dsp::AudioBlock<float>& block)
    {
        processInChunks (block,
                         [this] (const float* l, const float* r, float* outLeft, float* outRight, int n)
                         {
            const MidSide input (l, r, n);
            Piece netLeft, netRight;
            network.process (input.mid.data(), input.side.data(), n, netLeft.data(), netRight.data());

            for (size_t i = 0; i < (size_t) n; ++i)
            {
                outLeft[i] = softClip2 (outputLevel * netLeft[i]);
                outRight[i] = softClip2 (outputLevel * netRight[i]);
            }
        });
    }
}
