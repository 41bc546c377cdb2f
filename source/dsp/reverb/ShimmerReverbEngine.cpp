/*
 * Builds a shimmer reverb on an eight-line feedback network whose per-sample feedback comes from
 * processNetwork's callback. The callback sends the lines' common component through a band-pass,
 * two pitch shifters and return filters, mixes it back in place of the sent part, low-passes each
 * line with a one-pole state and scales by the line gains. Each shifter reads a delay line with
 * two heads half a window apart whose delays fall by about one sample per sample, weighted by a
 * raised cosine of where each head lies in its window. setDecay and setDamping set the return
 * level and corner, and prepare must run before process.
 */
#include "dsp/reverb/ShimmerReverbEngine.h"
#include "dsp/reverb/VectorClones.h"

#include "dsp/reverb/Decay.h"
#include "dsp/reverb/FastMath.h"
#include "dsp/reverb/Nyquist.h"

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

        void prepareFilter (Biquad& filter, juce::dsp::IIR::Coefficients<float>::Ptr coefficients, double sampleRate)
        {
            filter.coefficients = coefficients;
            filter.prepare ({ sampleRate, 512, 1 });
        }
    }

    //==============================================================================
    void ShimmerReverbEngine::PitchShifter::prepare (double shifterRate, float windowMs, double oscillatorHz, float oscillatorPhase)
    {
        // The window in samples: 130 ms at 48 kHz is 6240, and the line then holds floor (window)
        // + 8 = 6248 samples.
        window = (float) (windowMs * shifterRate / 1000.0);
        rate = 1.0f;
        depth = 0.004f;
        oscillator.prepare (oscillatorHz, shifterRate, oscillatorPhase);
        line.setMaximumDelayInSamples ((int) std::floor (window) + 8);
        reset();
    }

    void ShimmerReverbEngine::PitchShifter::reset()
    {
        line.reset();
        // The heads start half a window apart, 6244 and 3124 samples at 48 kHz, each four samples
        // past its window's start.
        headDelay = { window + 4.0f, window / 2.0f + 4.0f };
    }

    VELMORA_AVX2_CLONES float ShimmerReverbEngine::PitchShifter::process (float v) noexcept
    {
        // The heads never come nearer than four samples: the reads take only samples written before.
        const auto o0 = line.read (headDelay[0]);
        const auto o1 = line.read (headDelay[1]);
        line.push (v);

        std::array<float, 2> weight {};

        for (size_t k = 0; k < 2; ++k)
        {
            // p runs from 0 at the nearest delay of four samples to 1 a window further back;
            // outside that range the head gets no weight.
            const auto p = (headDelay[k] - 4.0f) / window;
            weight[k] = p >= 0.0f && p <= 1.0f ? 0.5f - 0.5f * cosTurns (p) : 0.0f;
        }

        moveHeads();
        return o0 * weight[0] + o1 * weight[1];
    }

    void ShimmerReverbEngine::PitchShifter::moveHeads() noexcept
    {
        // With rate 1 and depth 0.004, each head's delay falls by 0.996 to 1.004 samples per
        // sample for oscillator values of ±1, so it reads at about twice the write speed.
        const auto step = rate + depth * (float) oscillator.next();

        for (auto& head : headDelay)
        {
            head -= step;
            // A head at four samples or less jumps back a window: at 48 kHz 4.5 falls to 3.5 and
            // becomes 6243.5; the negated test also catches NaN.
            if (! (head > 4.0f))
                head += window;
        }
    }

    void ShimmerReverbEngine::skipSilence (int numSamples) noexcept
    {
        // The network and every head move by numSamples so their modulation stays in step with the
        // time that passed.
        network.advance (numSamples);

        for (auto& shifter : shifters)
            for (int i = 0; i < numSamples; ++i)
                shifter.moveHeads();
    }

    //==============================================================================
    ShimmerReverbEngine::ShimmerReverbEngine() : NetworkReverbEngine (shimmerDesign) {}

    void ShimmerReverbEngine::prepare (const juce::dsp::ProcessSpec& spec)
    {
        sampleRate = spec.sampleRate;
        network.prepare (sampleRate);

        // The two shifters differ in window, oscillator rate and starting phase.
        shifters[0].prepare (sampleRate, 130.0f, 0.35, 0.0f);
        shifters[1].prepare (sampleRate, 152.49f, 0.47, 1.9f);

        using Coefficients = juce::dsp::IIR::Coefficients<float>;
        prepareFilter (sendHighPass, Coefficients::makeHighPass (sampleRate, 180.0f), sampleRate);
        prepareFilter (sendLowPass, Coefficients::makeLowPass (sampleRate, belowNyquist (6500.0f, sampleRate)), sampleRate);
        prepareFilter (returnHighPass, Coefficients::makeHighPass (sampleRate, 50.0f), sampleRate);
        prepareFilter (returnLowPass1, Coefficients::makeLowPass (sampleRate, belowNyquist (5800.0f, sampleRate)), sampleRate);
        prepareFilter (returnLowPass2, Coefficients::makeLowPass (sampleRate, belowNyquist (5800.0f, sampleRate)), sampleRate);
        returnTrim = 0.76923078f;

        // Clears the network, filters and damping state once the new rate is in place.
        reset();
    }

    void ShimmerReverbEngine::reset()
    {
        network.reset();

        for (auto& shifter : shifters)
            shifter.reset();

        for (auto* filter : { &sendHighPass, &sendLowPass, &returnHighPass, &returnLowPass1, &returnLowPass2 })
            filter->reset();

        // The one-pole state of each line's feedback, cleared with the rest.
        dampingState = lanes::Floats {};
    }

    void ShimmerReverbEngine::setDecay (float newDecaySeconds)
    {
        network.setDecay (newDecaySeconds);   // the lines' gains
        decaySeconds = clampDecay (newDecaySeconds);
        // amount grows with the square root of the decay across 0.05 to 10 s: 0.05 s gives 0.12,
        // 10 s gives 0.36 and 2.5 s about 0.239.
        amount = 0.12f + 0.24f * std::sqrt ((decaySeconds - 0.05f) / 9.95f);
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
        // The corner falls with damping and, by up to a fifth, with decay: damping 0 at 0.05 s
        // gives 5800 Hz, damping 1 at 10 s gives 0.8 × 1400 = 1120 Hz, the lower limit.
        const auto darkening = 1.0f - 0.2f * (decaySeconds - 0.05f) / 9.95f;
        returnCornerHz = juce::jlimit (1120.0f, 5800.0f, darkening * (5800.0f - 4400.0f * damping));

        // Written into the filters' existing coefficient storage: setters run on the audio thread.
        const auto coefficients =
            juce::dsp::IIR::ArrayCoefficients<float>::makeLowPass (sampleRate, belowNyquist (returnCornerHz, sampleRate));
        *returnLowPass1.coefficients = coefficients;
        *returnLowPass2.coefficients = coefficients;
    }

    VELMORA_AVX2_CLONES void ShimmerReverbEngine::processNetwork (const MidSide& input, int n, float* left, float* right) noexcept
    {
        // The damping coefficient and the first group of line gains are read once per call, not
        // per sample.
        const auto a = network.getDampingCoefficient();
        const auto lineGains = network.getGainsDirect()[0];

        network.processWith (input.mid.data(), input.side.data(), n, left, right,
                             [&] (const Lines& y, float householder)
                             {
            // The lines' common component goes up an octave and returns in place of part of itself.
            const auto u = (Network::rotatedByThree (y)[0] - householder) * network.getLineSigns()[0];

            float send = 0.0f;
            for (size_t j = 0; j < 8; ++j)
                send += u[j];
            // send is the sum of u scaled by 1 / sqrt 8.
            send *= inverseSqrt8;

            // Only about 180 Hz to 6500 Hz of the send reaches the shifters, and their averaged
            // output is filtered again at 50 Hz and twice at the return corner.
            const auto v = sendLowPass.processSample (sendHighPass.processSample (send));
            auto shifted = 0.5f * (shifters[0].process (v) + shifters[1].process (v));
            shifted = returnLowPass2.processSample (returnLowPass1.processSample (returnHighPass.processSample (shifted)));
            // Subtracting send means the lines lose what was sent and gain the filtered, clipped,
            // pitched return scaled by returnTrim; amount and 1 / sqrt 8 then set how much of it
            // goes into each of the eight lines.
            const auto injection = 0.5f * softClip2 (1.3f * shifted) * returnTrim - send;

            // a weights the previous state, so a = 0 passes the new input straight through; the
            // product with lineGains is what the network feeds back.
            dampingState = a * dampingState + (1.0f - a) * (u + amount * injection * inverseSqrt8);
            return Lines { dampingState * lineGains };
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
                // Each output is scaled by 1 / sqrt 8 and soft clipped.
                outLeft[i] = softClip2 (inverseSqrt8 * netLeft[i]);
                outRight[i] = softClip2 (inverseSqrt8 * netRight[i]);
            }
        });
    }
}
