#include "dsp/engines/ShimmerReverbEngine.h"
#include "dsp/blocks/lanes/VectorClones.h"

#include "dsp/blocks/ClampSetting.h"
#include "dsp/blocks/Decay.h"
#include "dsp/blocks/FastMath.h"
#include "dsp/blocks/Milliseconds.h"
#include "dsp/blocks/SoftClip.h"
#include "dsp/blocks/filters/Nyquist.h"

namespace vlm
{
    namespace
    {
        const NetworkDesign<8> shimmerDesign {
            .baseDelayMs = { 23.7f, 29.3f, 34.1f, 39.7f, 43.9f, 49.1f, 53.3f, 59.9f },
            .lfoRatesHz = { 0.14f, 0.19f, 0.23f, 0.17f, 0.29f, 0.31f, 0.37f, 0.41f },
            .lineSignPattern = { 1, -1, -1, 1, -1, 1, 1, -1 },
            .depthBaseMs = 0.21f,
            .phaseStep = 0.9f,
            .scaleLo = 0.7f,
            .scaleHi = 1.3f,
            .lowBandFactor = 1.0f,   // no low band: the lines decay with their direct gains alone
            .dampingMaxHz = 17000.0f,
            .dampingMinHz = 1200.0f,
            .diffuserSpanMs = 5.1f,
            .diffuserSeed = 6607u,
            .startDecaySeconds = 1.5f,
            .startDampingCoefficient = 0.25f,
        };

        /** The octave stage in the lines' loop: what is sent from them, the two shifters, and how
            the shifted sound returns, moved by Decay and Damping. */
        struct OctaveDesign
        {
            // Each shifter's window, and the rate and start phase of the wobble of its heads' speed.
            std::array<float, 2> windowMs;
            std::array<double, 2> wobbleHz;
            std::array<float, 2> wobblePhase;
            float headSpeed;     // how much faster than the writes the heads read: 1 is twice as fast, an octave up
            float speedWobble;   // the wobble's depth, a share of the heads' speed
            float headGap;       // samples: the heads read no nearer the writes, so only what is written

            float sendHighPassHz, sendLowPassHz, returnHighPassHz;
            float returnBoost;   // into the clipper, and taken off again after it
            float returnLevel;

            // The amount of shifted sound: the shortest decay's, and what the longest adds (along the
            // square root of where the decay lies in its range).
            float amountShortest, amountRise;

            // The return's low-pass corner: Damping 0 and 1 at the shortest decay, the share the
            // longest decay takes off, and the corner it never goes below.
            float returnBrightHz, returnDampedHz, returnDarkening, returnFloorHz;
        };

        constexpr OctaveDesign octave {
            .windowMs = { 130.0f, 152.49f },
            .wobbleHz = { 0.35, 0.47 },
            .wobblePhase = { 0.0f, 1.9f },
            .headSpeed = 1.0f,
            .speedWobble = 0.004f,
            .headGap = 4.0f,
            .sendHighPassHz = 180.0f,
            .sendLowPassHz = 6500.0f,
            .returnHighPassHz = 50.0f,
            .returnBoost = 1.3f,
            .returnLevel = 0.5f,
            .amountShortest = 0.12f,
            .amountRise = 0.24f,
            .returnBrightHz = 5800.0f,
            .returnDampedHz = 1400.0f,
            .returnDarkening = 0.2f,
            .returnFloorHz = 1120.0f,
        };

        // The boost is undone exactly: 1 / 1.3 in float.
        constexpr float returnTrim = 1.0f / octave.returnBoost;
        static_assert (returnTrim == 0.76923078f);

        // How far Damping moves the return's corner.
        constexpr float returnDampingSpanHz = octave.returnBrightHz - octave.returnDampedHz;
        static_assert (returnDampingSpanHz == 4400.0f);

        void prepareFilter (Biquad& filter, juce::dsp::IIR::Coefficients<float>::Ptr coefficients, double sampleRate)
        {
            filter.coefficients = coefficients;
            filter.prepare ({ sampleRate, 512, 1 });
        }
    }

    //==============================================================================
    void ShimmerReverbEngine::OctaveShifters::prepare (double shifterRate)
    {
        for (size_t s = 0; s < 2; ++s)
        {
            const auto window = (float) msToSamples (octave.windowMs[s], shifterRate);
            oscillators[s].prepare (octave.wobbleHz[s], shifterRate, octave.wobblePhase[s]);
            lines[s].setMaximumDelayInSamples ((int) std::floor (window) + 8);

            for (size_t lane = 2 * s; lane < lanes::width; lane += 4)
                for (size_t head = 0; head < 2; ++head)
                {
                    windows[lane + head] = window;
                    maximums[lane + head] = (float) lines[s].getMaximumDelayInSamples();
                }
        }

        reset();
    }

    void ShimmerReverbEngine::OctaveShifters::reset()
    {
        for (auto& line : lines)
            line.reset();

        // Each shifter's heads half a window apart.
        for (size_t lane = 0; lane < lanes::width; lane += 2)
        {
            headDelays[lane] = windows[lane] + octave.headGap;
            headDelays[lane + 1] = windows[lane + 1] / 2.0f + octave.headGap;
        }
    }

    // Forced inline into shift, whose AVX2 copy then keeps the heads in its own registers.
    forcedinline void ShimmerReverbEngine::OctaveShifters::moveHeads() noexcept
    {
        lanes::Floats steps {};
        for (size_t s = 0; s < 2; ++s)
        {
            const auto step = octave.headSpeed + octave.speedWobble * (float) oscillators[s].next();

            for (size_t lane = 2 * s; lane < lanes::width; lane += 4)
                steps[lane] = steps[lane + 1] = step;
        }

        const auto moved = headDelays - steps;
        headDelays = lanes::select (moved > octave.headGap, moved, moved + windows);
    }

    forcedinline float ShimmerReverbEngine::OctaveShifters::shift (float v) noexcept
    {
        // The heads never come nearer than the gap: the reads take only samples written before.
        const auto delays = lanes::limit (lanes::Floats {}, maximums, headDelays);
        lanes::Ints newest;
        lanes::Floats fraction;
        delayInterpolation::Lagrange3::locate (delays, newest, fraction);

        lanes::Floats v0 {}, v1 {}, v2 {}, v3 {};   // newest first
        for (size_t head = 0; head < 4; ++head)
        {
            const auto* points = lines[head / 2].pointsAt (newest[head]);
            v0[head] = points[3];
            v1[head] = points[2];
            v2[head] = points[1];
            v3[head] = points[0];
        }

        const auto heard = delayInterpolation::Lagrange3::curve (v0, v1, v2, v3, fraction);

        for (auto& line : lines)
            line.push (v);

        const auto p = (headDelays - octave.headGap) / windows;
        const auto inWindow = ~(p < 0.0f) & (p <= 1.0f);
        const auto weighted = heard * lanes::select (inWindow, 0.5f - 0.5f * cosTurns (p), lanes::Floats {});

        moveHeads();
        return 0.5f * ((weighted[0] + weighted[1]) + (weighted[2] + weighted[3]));
    }

    void ShimmerReverbEngine::skipSilence (int numSamples) noexcept
    {
        network.advance (numSamples);

        for (int i = 0; i < numSamples; ++i)
            shifters.moveHeads();
    }

    //==============================================================================
    ShimmerReverbEngine::ShimmerReverbEngine() : NetworkReverbEngine (shimmerDesign) {}

    void ShimmerReverbEngine::prepare (const juce::dsp::ProcessSpec& spec)
    {
        sampleRate = spec.sampleRate;
        network.prepare (sampleRate);

        shifters.prepare (sampleRate);

        using Coefficients = juce::dsp::IIR::Coefficients<float>;
        prepareFilter (sendHighPass, Coefficients::makeHighPass (sampleRate, octave.sendHighPassHz), sampleRate);
        prepareFilter (sendLowPass, Coefficients::makeLowPass (sampleRate, belowNyquist (octave.sendLowPassHz, sampleRate)), sampleRate);
        prepareFilter (returnHighPass, Coefficients::makeHighPass (sampleRate, octave.returnHighPassHz), sampleRate);
        for (auto* filter : { &returnLowPass1, &returnLowPass2 })
            prepareFilter (*filter, Coefficients::makeLowPass (sampleRate, belowNyquist (octave.returnBrightHz, sampleRate)), sampleRate);

        reset();
    }

    void ShimmerReverbEngine::reset()
    {
        network.reset();

        shifters.reset();

        for (auto* filter : { &sendHighPass, &sendLowPass, &returnHighPass, &returnLowPass1, &returnLowPass2 })
            filter->reset();

        dampingState = lanes::Floats {};
    }

    void ShimmerReverbEngine::setDecay (float newDecaySeconds)
    {
        network.setDecay (newDecaySeconds);   // the lines' gains
        decaySeconds = clampDecay (newDecaySeconds);
        amount = octave.amountShortest + octave.amountRise * std::sqrt ((decaySeconds - minDecaySeconds) / decaySpanSeconds);
        updateReturnCorner();
    }

    void ShimmerReverbEngine::setDamping (float newDamping)
    {
        damping = clampSetting (newDamping, 0.0f, 1.0f);
        network.setDamping (damping);
        updateReturnCorner();
    }

    void ShimmerReverbEngine::updateReturnCorner()
    {
        const auto darkening = 1.0f - octave.returnDarkening * (decaySeconds - minDecaySeconds) / decaySpanSeconds;
        returnCornerHz =
            juce::jlimit (octave.returnFloorHz, octave.returnBrightHz, darkening * (octave.returnBrightHz - returnDampingSpanHz * damping));

        // Written into the filters' existing coefficient storage: setters run on the audio thread.
        const auto coefficients =
            juce::dsp::IIR::ArrayCoefficients<float>::makeLowPass (sampleRate, belowNyquist (returnCornerHz, sampleRate));
        *returnLowPass1.coefficients = coefficients;
        *returnLowPass2.coefficients = coefficients;
    }

    void ShimmerReverbEngine::processNetwork (const MidSide& input, int n, float* left, float* right) noexcept
    {
        vectorClones::run ([this, &input, n, left, right] () VELMORA_LOOP
        {
            const auto a = network.getDampingCoefficient();
            const auto lineGains = network.getGainsDirect()[0];

            network.processWith (input.mid.data(), input.side.data(), n, left, right,
                                 [&] (const Lines& y, float householder) VELMORA_LOOP
                                 {
                // The lines' common component goes up an octave and returns in place of part of itself.
                const auto u = (Network::rotatedByThree (y)[0] - householder) * network.getLineSigns()[0];

                float send = 0.0f;
                for (size_t j = 0; j < 8; ++j)
                    send += u[j];
                send *= inverseSqrt8;

                const auto v = sendLowPass.processSample (sendHighPass.processSample (send));
                auto shifted = shifters.shift (v);
                shifted = returnLowPass2.processSample (returnLowPass1.processSample (returnHighPass.processSample (shifted)));
                const auto injection = octave.returnLevel * softClip2 (octave.returnBoost * shifted) * returnTrim - send;

                dampingState = a * dampingState + (1.0f - a) * (u + amount * injection * inverseSqrt8);
                return Lines { dampingState * lineGains };
            });
        });
    }

    void ShimmerReverbEngine::process (juce::dsp::AudioBlock<float>& block)
    {
        processInChunks (block,
                         [&] (const float* l, const float* r, float* outLeft, float* outRight, int n)
                         {
            const MidSide input (l, r, n);
            Piece netLeft, netRight;
            processNetwork (input, n, netLeft.data(), netRight.data());

            for (size_t i = 0; i < (size_t) n; ++i)
            {
                outLeft[i] = softClip2 (inverseSqrt8 * netLeft[i]);
                outRight[i] = softClip2 (inverseSqrt8 * netRight[i]);
            }
        });
    }
}
