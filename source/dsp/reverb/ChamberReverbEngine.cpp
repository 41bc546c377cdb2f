/*
 * Builds a chamber reverb from an eight-line delay network and a set of early reflections. prepare
 * passes the sample rate to every stage, sets each DC-blocker group's corner and then clears all
 * state. process works the block in chunks: the input is split into mid and side, the reflections
 * take the mid alone, the network takes both and its DC blockers, and the two are weighted, summed
 * per channel, shaped by the presence stage and soft-clipped.
 */
#include "dsp/reverb/ChamberReverbEngine.h"

#include "dsp/reverb/Nyquist.h"

namespace vlm
{
    namespace
    {
        const NetworkDesign<8> chamberDesign {
            { 11.3f, 14.7f, 17.9f, 21.3f, 24.1f, 27.7f, 31.9f, 36.7f },
            { 0.11f, 0.17f, 0.21f, 0.19f, 0.27f, 0.23f, 0.31f, 0.37f },
            { 1, -1, 1, 1, -1, -1, 1, -1 },
            0.18f,   // depthBaseMs
            0.9f,    // phaseStep
            0.6f,
            1.3f,    // Size scales the lines from 0.6 to 1.3
            1.15f,   // low-band decay factor
            17000.0f,
            900.0f,   // damping corner range
            3.1f,
            3109u,   // diffuser span and seed
            1.2f,
            0.35f   // starting decay and damping coefficient
        };

        const EarlyReflections::Design chamberEarly {
            30.0f, { 6.5f, 9.5f, 13.5f, 17.0f, 21.5f }, { 7.9f, 11.3f, 15.1f, 19.7f, 24.3f }, { 0.26f, 0.18f, 0.14f, 0.10f, 0.07f }
        };

        constexpr float earlyLevel = 0.22f;
        constexpr float networkLevel = inverseSqrt8;
        constexpr double dcCornerHz = 20.0;
    }

    ChamberReverbEngine::ChamberReverbEngine() : NetworkReverbEngine (chamberDesign), early (chamberEarly) {}

    void ChamberReverbEngine::prepare (const juce::dsp::ProcessSpec& spec)
    {
        const auto sampleRate = spec.sampleRate;
        network.prepare (sampleRate);
        early.prepare (sampleRate);
        presence.prepare (sampleRate, 1100.0f, 0.65f, 1.0f);

        // The 20 Hz corner goes through belowNyquist with the current rate before each group takes
        // it.
        for (auto& blocker : dcBlockers.groups)
            blocker.setCorner (belowNyquist (dcCornerHz, sampleRate), sampleRate);
        // Clears every stage after its rate is set, so no state from an earlier rate remains.
        reset();
    }

    void ChamberReverbEngine::reset()
    {
        network.reset();
        early.reset();
        presence.reset();
        for (auto& blocker : dcBlockers.groups)
            blocker.reset();
    }

    void ChamberReverbEngine::process (juce::dsp::AudioBlock<float>& block)
    {
        processInChunks (block,
                         [this] (const float* l, const float* r, float* outLeft, float* outRight, int n)
                         {
            // Each chunk holds n samples; the Piece buffers receive the two stages' outputs for
            // those n samples only.
            const MidSide input (l, r, n);
            Piece erLeft, erRight, netLeft, netRight;
            early.process (input.mid.data(), n, erLeft.data(), erRight.data());
            network.process (input.mid.data(), input.side.data(), n, netLeft.data(), netRight.data(), dcBlockers);

            for (size_t i = 0; i < (size_t) n; ++i)
            {
                // Left and right go through separate presence paths, so the channels keep their
                // own states.
                outLeft[i] = softClip2 (presence.processLeft (earlyLevel * erLeft[i] + networkLevel * netLeft[i]));
                outRight[i] = softClip2 (presence.processRight (earlyLevel * erRight[i] + networkLevel * netRight[i]));
            }
        });
    }
}
