/*
 * Keeps one engine per ReverbType, all built and prepared in prepare(), which must run before
 * process(). Each process() call maps the raw type value to an index and starts or queues a
 * switch. It then sends only changed settings to the engines being heard. Finally it runs the
 * active engine alone, or runs the outgoing and incoming engines side by side and mixes them with
 * equal-power gains worked out in prepare().
 */
#include "dsp/engines/ReverbEngineSlot.h"

#include "dsp/blocks/Milliseconds.h"
#include "dsp/engines/ReverbEngineFactory.h"

namespace vlm
{
    namespace
    {
        // At 48 kHz this gives floor(0.05 × 48000) = 2400 fade samples.
        constexpr double switchSeconds = 0.05;
        constexpr float halfPi = juce::MathConstants<float>::halfPi;

        // Unordered-safe: a NaN always counts as a change.
        bool differs (float a, float b) noexcept
        {
            return ! (a == b);
        }
    }

    ReverbEngineSlot::ReverbEngineSlot (EngineMaker maker) : makeEngine (maker != nullptr ? maker : &ReverbEngineFactory::create) {}

    void ReverbEngineSlot::prepare (const juce::dsp::ProcessSpec& spec, int startIndex)
    {
        for (int type = 0; type < numEngines; ++type)
        {
            engines[(size_t) type] = makeEngine ((ReverbType) type);
            engines[(size_t) type]->prepare (spec);
        }

        // -1 marks each cache as unset, so the first pushParameters for an engine calls every
        // setter unless a setting equals -1 exactly.
        lastSize.fill (-1.0f);
        lastDecay.fill (-1.0f);
        lastDamping.fill (-1.0f);
        activeIndex = juce::jlimit (0, numEngines - 1, startIndex);
        targetIndex = -1;
        pendingIndex = -1;

        outgoingScratch.setSize ((int) spec.numChannels, (int) spec.maximumBlockSize);

        // A linear ramp from 0 to 1 over the switch, sample by sample as a smoother steps it, turned
        // into equal-power gains. Once the ramp is done the outgoing engine is out exactly (cos of
        // the float pi/2 is not quite 0), so where in its block a fade ends cannot change the output.
        fadeLength = (int) std::floor (switchSeconds * spec.sampleRate);
        juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> ramp;
        ramp.reset (fadeLength);
        ramp.setCurrentAndTargetValue (0.0f);
        ramp.setTargetValue (1.0f);

        fadeOutGains.resize ((size_t) fadeLength + 1);
        fadeInGains.resize ((size_t) fadeLength + 1);

        for (size_t k = 0; k <= (size_t) fadeLength; ++k)
        {
            const auto r = ramp.getNextValue();
            // At 48 kHz the ramp gives r = 1/2400 at k = 0 and reaches 1 at k = 2399, so entries
            // 2399 and 2400 both hold an outgoing gain of 0 and an incoming gain of 1.
            fadeOutGains[k] = r < 1.0f ? std::cos (r * halfPi) : 0.0f;
            fadeInGains[k] = std::sin (r * halfPi);
        }
    }

    void ReverbEngineSlot::reset()
    {
        for (auto& engine : engines)
            if (engine != nullptr)
                engine->reset();
    }

    int ReverbEngineSlot::typeIndexFor (float typeValue) noexcept
    {
        if (! (typeValue == typeValue))
            return 0;

        // The inner clamp keeps the float small enough to cast to int without overflow. For
        // example, 2.5 rounds to 3; -0.6 rounds to -1 and then clamps to 0; +infinity becomes
        // numEngines and then clamps to numEngines - 1.
        return juce::jlimit (0, numEngines - 1, (int) std::round (juce::jlimit (-1.0f, (float) numEngines, typeValue)));
    }

    void ReverbEngineSlot::startSwitch (int index)
    {
        targetIndex = index;
        pendingIndex = -1;
        fadePosition = 0;
    }

    void ReverbEngineSlot::pushParameters (int index, float size, float decaySeconds, float damping)
    {
        auto& engine = *engines[(size_t) index];
        const auto i = (size_t) index;

        // Each engine keeps its own cache, so an engine that sat idle gets the current settings
        // when it is next heard.
        if (differs (size, lastSize[i]))
        {
            engine.setSize (size);
            lastSize[i] = size;
        }
        if (differs (decaySeconds, lastDecay[i]))
        {
            engine.setDecay (decaySeconds);
            lastDecay[i] = decaySeconds;
        }
        if (differs (damping, lastDamping[i]))
        {
            engine.setDamping (damping);
            lastDamping[i] = damping;
        }
    }

    void ReverbEngineSlot::process (juce::dsp::AudioBlock<float>& block, float typeValue, float size, float decayMs, float damping)
    {
        const auto requested = typeIndexFor (typeValue);
        const auto switching = targetIndex >= 0;

        // Acts only when the index differs from the target and, with no switch running, from the
        // active one. For example, active 2 fading to 5 with a request for 2 queues 2, which fades
        // back once 5 takes over.
        if (requested != targetIndex && (switching || requested != activeIndex))
        {
            if (switching)
                pendingIndex = requested;
            else
                startSwitch (requested);
        }

        const auto decaySeconds = msToSeconds (decayMs);
        pushParameters (activeIndex, size, decaySeconds, damping);

        // During a fade both engines follow the settings, so the incoming one already matches when
        // it takes over.
        if (targetIndex >= 0)
            pushParameters (targetIndex, size, decaySeconds, damping);

        if (targetIndex < 0)
        {
            engines[(size_t) activeIndex]->process (block);
            return;
        }

        const auto channels = (int) block.getNumChannels();
        const auto n = (int) block.getNumSamples();

        // The outgoing engine works on a copy of the input, the incoming one in place.
        outgoingScratch.setSize (channels, n, false, false, true);

        for (int c = 0; c < channels; ++c)
            std::copy_n (block.getChannelPointer ((size_t) c), n, outgoingScratch.getWritePointer (c));

        juce::dsp::AudioBlock<float> outgoingBlock (outgoingScratch);
        engines[(size_t) activeIndex]->process (outgoingBlock);
        engines[(size_t) targetIndex]->process (block);

        for (int c = 0; c < channels; ++c)
        {
            auto* out = block.getChannelPointer ((size_t) c);
            const auto* outgoing = outgoingScratch.getReadPointer (c);

            for (int i = 0; i < n; ++i)
            {
                // Samples past the fade's end read the last entry: outgoing 0, incoming 1.
                const auto k = (size_t) std::min (fadePosition + i, fadeLength);
                out[i] = fadeOutGains[k] * outgoing[i] + fadeInGains[k] * out[i];
            }
        }

        fadePosition = std::min (fadePosition + n, fadeLength);

        if (fadePosition >= fadeLength)
        {
            // The outgoing engine is cleared so it starts from silence if the slot switches back
            // to it later.
            engines[(size_t) activeIndex]->reset();
            activeIndex = targetIndex;
            targetIndex = -1;

            if (pendingIndex >= 0 && pendingIndex != activeIndex)
                startSwitch (pendingIndex);
            else
                pendingIndex = -1;
        }
    }
}
