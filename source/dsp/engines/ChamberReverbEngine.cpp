/*
 * Chamber reverb: early reflections are made from the mid signal and an eight-line network from
 * mid and side; the two are weighted, summed per channel, passed through a presence peak and
 * soft-clipped. The network runs through processInserting with dcBlockers, whose call operator
 * high-passes one lane group of lines through that group's own DcBlocker. prepare sets every stage
 * for the rate and then resets them all.
 */
#include "dsp/engines/ChamberReverbEngine.h"
#include "dsp/blocks/lanes/VectorClones.h"

#include "dsp/blocks/SoftClip.h"
#include "dsp/blocks/filters/Nyquist.h"

namespace vlm
{
    namespace
    {
        const NetworkDesign<8> chamberDesign {
            .baseDelayMs = { 11.3f, 14.7f, 17.9f, 21.3f, 24.1f, 27.7f, 31.9f, 36.7f },
            .lfoRatesHz = { 0.11f, 0.17f, 0.21f, 0.19f, 0.27f, 0.23f, 0.31f, 0.37f },
            .lineSignPattern = { 1, -1, 1, 1, -1, -1, 1, -1 },
            .depthBaseMs = 0.18f,
            .phaseStep = 0.9f,
            .scaleLo = 0.6f,
            .scaleHi = 1.3f,
            .lowBandFactor = 1.15f,
            .dampingMaxHz = 17000.0f,
            .dampingMinHz = 900.0f,
            .diffuserSpanMs = 3.1f,
            .diffuserSeed = 3109u,
            .startDecaySeconds = 1.2f,
            .startDampingCoefficient = 0.35f,
        };

        // Left and right taps never coincide, so the reflections differ between channels. The
        // latest tap, 24.3 ms, stays under maxMs, and the weights fall from 0.26 to 0.07 so later
        // taps are quieter.
        const EarlyReflections::Design chamberEarly {
            .maxMs = 30.0f,
            .leftMs = { 6.5f, 9.5f, 13.5f, 17.0f, 21.5f },
            .rightMs = { 7.9f, 11.3f, 15.1f, 19.7f, 24.3f },
            .weights = { 0.26f, 0.18f, 0.14f, 0.10f, 0.07f },
        };

        // The early and network levels weight the two paths before their sum reaches the presence
        // filter.
        constexpr float earlyLevel = 0.22f;
        constexpr float networkLevel = inverseSqrt8;
        constexpr double dcCornerHz = 20.0;

        // The presence peak on the output.
        constexpr float presenceHz = 1100.0f, presenceQ = 0.65f, presenceGainDb = 1.0f;
    }

    ChamberReverbEngine::ChamberReverbEngine() : NetworkReverbEngine (chamberDesign), early (chamberEarly) {}

    void ChamberReverbEngine::prepare (const juce::dsp::ProcessSpec& spec)
    {
        const auto sampleRate = spec.sampleRate;
        network.prepare (sampleRate);
        early.prepare (sampleRate);
        presence.prepare (sampleRate, presenceHz, presenceQ, presenceGainDb);

        for (auto& blocker : dcBlockers.groups)
            blocker.setCorner (belowNyquist (dcCornerHz, sampleRate), sampleRate);
        // Reset comes after the blockers' corners are set, so every stage starts from silence at
        // the new rate.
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

    void ChamberReverbEngine::processNetwork (const MidSide& input, int n, float* left, float* right) noexcept
    {
        vectorClones::run ([this, &input, n, left, right] () VELMORA_LOOP
        {
            network.processInserting (input.mid.data(), input.side.data(), n, left, right, dcBlockers);
        });
    }

    void ChamberReverbEngine::process (juce::dsp::AudioBlock<float>& block)
    {
        processInChunks (block,
                         [this] (const float* l, const float* r, float* outLeft, float* outRight, int n)
                         {
            const MidSide input (l, r, n);
            Piece erLeft, erRight, netLeft, netRight;
            // The early reflections hear only mid; the side signal reaches the output through the
            // network alone.
            early.process (input.mid.data(), n, erLeft.data(), erRight.data());
            processNetwork (input, n, netLeft.data(), netRight.data());

            for (size_t i = 0; i < (size_t) n; ++i)
            {
                // Left and right each go through their own presence call, then through softClip2,
                // the last step.
                outLeft[i] = softClip2 (presence.processLeft (earlyLevel * erLeft[i] + networkLevel * netLeft[i]));
                outRight[i] = softClip2 (presence.processRight (earlyLevel * erRight[i] + networkLevel * netRight[i]));
            }
        });
    }
}
