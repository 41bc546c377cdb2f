#include "dsp/engines/SpringReverbEngine.h"

#include "dsp/blocks/FastMath.h"

#include "dsp/blocks/ClampSetting.h"
#include "dsp/blocks/Decay.h"
#include "dsp/blocks/FiniteSample.h"
#include "dsp/blocks/Milliseconds.h"
#include "dsp/blocks/ProcessingChunk.h"
#include "dsp/blocks/filters/Damping.h"
#include "dsp/blocks/filters/OnePole.h"
#include "dsp/blocks/lanes/VectorClones.h"

#include <cstring>

namespace vlm
{
    /** One spring: its loop's length, its dispersion all-passes' delays and its wobble. */
    struct SpringReverbEngine::SpringDesign
    {
        float lengthMs;
        std::array<float, 5> dispersionMs;
        float wobbleHz, wobblePhase;
    };

    namespace
    {
        /** The two springs and what they share. */
        struct SpringsDesign
        {
            std::array<SpringReverbEngine::SpringDesign, 2> springs;   // left, right
            float dispersionG;
            double dispersionMaxMs;    // the dispersion all-passes' longest delay
            float sizeLow, sizeHigh;   // Size 0 and 1 scale the loops by these; sizeHigh is also their headroom
            float wobbleSamples;       // how far the wobble moves a loop's length either way

            // The feedback's band-pass corners as the design gives them, in radians per second (near
            // 300 Hz and 3.8 kHz): the design's own numbers, not 2 pi f of round frequencies.
            double lowCutRadiansPerSecond, highCutRadiansPerSecond;

            float dampingMaxHz, dampingMinHz;

            // The feedback's saturation: tanh of the drive times the value, over the drive, so that
            // small values pass at unity gain.
            float drive;
        };

        constexpr SpringsDesign spring {
            .springs = { {
                { .lengthMs = 55.0f, .dispersionMs = { 2.1f, 3.3f, 4.7f, 6.1f, 7.9f }, .wobbleHz = 0.6f, .wobblePhase = 0.0f },
                { .lengthMs = 61.0f, .dispersionMs = { 2.5f, 3.7f, 5.3f, 6.7f, 8.5f }, .wobbleHz = 0.7f, .wobblePhase = 1.7f },
            } },
            .dispersionG = 0.6f,
            .dispersionMaxMs = 12.0,
            .sizeLow = 0.7f,
            .sizeHigh = 1.25f,
            .wobbleSamples = 1.5f,
            .lowCutRadiansPerSecond = 1884.9557,
            .highCutRadiansPerSecond = 23876.105,
            .dampingMaxHz = 8000.0f,
            .dampingMinHz = 1200.0f,
            .drive = 1.2f,
        };

        // Unity small-signal gain: 1 / 1.2 in float.
        constexpr float saturationLevel = 1.0f / spring.drive;
        static_assert (saturationLevel == 0.8333333f);
    }

    void SpringReverbEngine::prepare (const juce::dsp::ProcessSpec& spec)
    {
        sampleRate = spec.sampleRate;
        lowCutCoefficient = (float) (1.0 - onePolePole (spring.lowCutRadiansPerSecond, sampleRate));
        highCutCoefficient = (float) (1.0 - onePolePole (spring.highCutRadiansPerSecond, sampleRate));

        prepareLoop (left, spec, spring.springs[0]);
        prepareLoop (right, spec, spring.springs[1]);

        reset();
        setSize (size);
    }

    void SpringReverbEngine::prepareLoop (SpringLoop& loop, const juce::dsp::ProcessSpec& spec, const SpringDesign& design)
    {
        for (size_t i = 0; i < loop.dispersion.size(); ++i)
        {
            auto& allpass = loop.dispersion[i];
            allpass.line.setMaximumDelayInSamples ((int) std::floor (msToSeconds (spring.dispersionMaxMs) * spec.sampleRate) + 4);
            allpass.g = spring.dispersionG;
            allpass.line.setDelay (
                std::min ((float) msToSamples (design.dispersionMs[i], spec.sampleRate), (float) allpass.line.getMaximumDelayInSamples()));
        }

        loop.nominalLength = loop.length = (float) msToSamples (design.lengthMs, spec.sampleRate);
        loop.line.setMaximumDelayInSamples ((int) std::floor (spring.sizeHigh * loop.nominalLength) + 8);
        loop.delay = loop.length;
        loop.wobble.prepare (design.wobbleHz, spec.sampleRate, design.wobblePhase);
        loop.lowState = loop.bandState = loop.dampState = 0.0f;
    }

    void SpringReverbEngine::reset()
    {
        for (auto* loop : { &left, &right })
        {
            for (auto& allpass : loop->dispersion)
                allpass.reset();

            loop->line.reset();
            loop->lowState = loop->bandState = loop->dampState = 0.0f;
        }
    }

    void SpringReverbEngine::setSize (float newSize)
    {
        size = clampSetting (newSize, 0.0f, 1.0f);

        for (auto* loop : { &left, &right })
            loop->length = loop->nominalLength * (spring.sizeLow + (spring.sizeHigh - spring.sizeLow) * size);

        updateGains();
    }

    void SpringReverbEngine::setDecay (float newDecaySeconds)
    {
        decaySeconds = clampDecay (newDecaySeconds);
        updateGains();
    }

    void SpringReverbEngine::setDamping (float damping)
    {
        dampingCoefficient = vlm::dampingCoefficient (damping, spring.dampingMaxHz, spring.dampingMinHz, sampleRate);
    }

    void SpringReverbEngine::updateGains()
    {
        gainL = gainForT60 ((double) left.length, decaySeconds, sampleRate);
        gainR = gainForT60 ((double) right.length, decaySeconds, sampleRate);
    }

    template <typename Value>
    forcedinline Value SpringReverbEngine::wobbledDelay (const SpringLoop& loop, Value sine) noexcept
    {
        const auto longest = (float) loop.line.getMaximumDelayInSamples();
        return lanes::max (Value {} + 1.0f, lanes::min (Value {} + longest, (Value {} + loop.length) + spring.wobbleSamples * sine));
    }

    void SpringReverbEngine::moveWobble (SpringLoop& loop) noexcept
    {
        loop.wobble.move();
        loop.delay = wobbledDelay (loop, loop.wobble.sine());
    }

    void SpringReverbEngine::skipSilence (int numSamples) noexcept
    {
        // Only the last delay matters; the phase steps exactly as processing takes them.
        for (auto* loop : { &left, &right })
        {
            for (int i = 1; i < numSamples; ++i)
                loop->wobble.move();

            if (numSamples > 0)
                moveWobble (*loop);
        }
    }

    int SpringReverbEngine::clearRun (const SpringLoop& loop) noexcept
    {
        // The wobble takes the delay at most wobbleSamples below the length (rounding keeps to that
        // bound); the delay set before a change of size may lie lower still.
        return (int) std::min (loop.delay, std::max (1.0f, loop.length - spring.wobbleSamples));
    }

    float SpringReverbEngine::filterReturn (SpringLoop& loop, float r) const noexcept
    {
        loop.lowState += (r - loop.lowState) * lowCutCoefficient;
        loop.bandState += ((r - loop.lowState) - loop.bandState) * highCutCoefficient;
        const auto a = dampingCoefficient;
        loop.dampState = (1.0f - a) * loop.bandState + a * loop.dampState;
        return loop.dampState;
    }

    template <size_t numLoops>
    forcedinline void SpringReverbEngine::processRun (const std::array<SpringLoop*, numLoops>& loops,
                                                      const std::array<float, numLoops>& gains,
                                                      const std::array<float*, numLoops>& channels, int m) noexcept
    {
        // Eight at a time where the steps do not depend on each other: a run's tail is worked past
        // its end, on the zeros left there.
        static_assert (processingChunk % lanes::width == 0);
        using Run = std::array<float, processingChunk>;
        std::array<Run, numLoops> dispersed, returned, damped {}, saturated;

        for (size_t c = 0; c < numLoops; ++c)
        {
            auto& loop = *loops[c];
            auto* io = channels[c];

            // The dispersion depends only on the input.
            for (int i = 0; i < m; ++i)
                dispersed[c][(size_t) i] = boundedInput (io[i]);

            for (auto& allpass : loop.dispersion)
                allpass.processBlock (dispersed[c].data(), m);

            // Each step reads at the delay the step before it set: the wobble's phase steps one by
            // one, its sines and the delays they set come eight at a time.
            Run phases {};
            for (size_t i = 0; i < (size_t) m; ++i)
            {
                loop.wobble.move();
                phases[i] = loop.wobble.phase;
            }

            std::array<float, processingChunk + 1> delays;
            delays[0] = loop.delay;

            for (size_t first = 0; first < (size_t) m; first += lanes::width)
            {
                lanes::Floats phase;
                std::memcpy (&phase, phases.data() + first, sizeof (phase));
                const auto delay = wobbledDelay (loop, sinOfPhase (phase));
                std::memcpy (delays.data() + 1 + first, &delay, sizeof (delay));
            }

            loop.delay = delays[(size_t) m];

            for (int i = 0; i < m; ++i)
                returned[c][(size_t) i] = loop.line.readAhead (delays[(size_t) i], i);
        }

        // The filters' states run from step to step; the springs go side by side.
        for (size_t i = 0; i < (size_t) m; ++i)
            for (size_t c = 0; c < numLoops; ++c)
                damped[c][i] = filterReturn (*loops[c], returned[c][i]);

        for (size_t c = 0; c < numLoops; ++c)
        {
            auto* io = channels[c];
            auto& written = returned[c];

            for (size_t first = 0; first < (size_t) m; first += lanes::width)
            {
                lanes::Floats x;
                std::memcpy (&x, damped[c].data() + first, sizeof (x));
                const auto y = tanhApprox (spring.drive * x) * saturationLevel;
                std::memcpy (saturated[c].data() + first, &y, sizeof (y));
            }

            for (size_t i = 0; i < (size_t) m; ++i)
            {
                const auto y = saturated[c][i];
                io[i] = y;
                written[i] = dispersed[c][i] + gains[c] * y;
            }

            loops[c]->line.push (written.data(), m);
        }
    }

    void SpringReverbEngine::processStereoRun (float* l, float* r, int m) noexcept
    {
        vectorClones::run ([this, l, r, m] () VELMORA_LOOP
        {
            processRun<2> ({ &left, &right }, { gainL, gainR }, { l, r }, m);
        });
    }

    void SpringReverbEngine::processMonoRun (float* l, int m) noexcept
    {
        vectorClones::run ([this, l, m] () VELMORA_LOOP
        {
            processRun<1> ({ &left }, { gainL }, { l }, m);
        });
    }

    void SpringReverbEngine::process (juce::dsp::AudioBlock<float>& block)
    {
        const auto total = (int) block.getNumSamples();
        auto* l = block.getChannelPointer (0);
        auto* r = block.getNumChannels() > 1 ? block.getChannelPointer (1) : nullptr;

        for (int start = 0; start < total;)
        {
            const auto m =
                std::min ({ total - start, processingChunk, clearRun (left), r != nullptr ? clearRun (right) : processingChunk });

            if (r != nullptr)
                processStereoRun (l + start, r + start, m);
            else
                processMonoRun (l + start, m);

            start += m;
        }
    }
}
