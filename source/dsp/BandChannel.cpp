/*
 * Runs one band's signal chain: pre-delay, the reverb engine slot, stereo width, dry/wet mix, a
 * fade for the reverb switch and a fade for solo audibility. The dry input is saved before the
 * chain overwrites the block in place. Each parameter-driven stage has its own smoother, and
 * fillRamp writes it into gainValues or delayValues, which prepare sizes to the maximum block.
 * After each block, updateIdle counts quiet samples. After a second of silence with unchanged
 * settings and nothing still moving, the band goes idle, and process clears blocks without running
 * the chain until input, settings or audibility change.
 */
#include "dsp/BandChannel.h"

#include "dsp/blocks/Milliseconds.h"
#include "dsp/blocks/SmoothedRamp.h"
#include "dsp/vocabulary/Ranges.h"

namespace vlm
{
    namespace
    {
        // At 48 kHz these give glides of 2400, 1440 and 960 samples for pre-delay, the fades and
        // width.
        constexpr double preDelayRampSeconds = 0.05;
        constexpr double fadeSeconds = 0.03;
        constexpr double widthRampSeconds = 0.02;

        // Longer than anything a band holds back silently: the pre-delay, the engines' lines and
        // windows, so energy still inside cannot hide behind a quiet output.
        constexpr double idleAfterSeconds = 1.0;

        int rampSamples (double seconds, double sampleRate)
        {
            // Rounds down. For example, 0.03 s at 44.1 kHz gives 1323 samples.
            return (int) std::floor (seconds * sampleRate);
        }

        /** Side gain for a Width value: 0 is mono, 0.5 leaves the image alone, 1 doubles the side. */
        float sideGainFor (float width) noexcept
        {
            // Between the stated points the gain is linear. For example, width 0.25 gives 0.5 and
            // width 0.75 gives 1.5.
            return width <= 0.5f ? 2.0f * width : 2.0f * (width - 0.5f) + 1.0f;
        }

        /** The largest magnitude in a block; NaN counts as loud. */
        float peakOf (const juce::dsp::AudioBlock<float>& block) noexcept
        {
            auto peak = 0.0f;

            for (size_t c = 0; c < block.getNumChannels(); ++c)
            {
                const auto range = juce::FloatVectorOperations::findMinAndMax (block.getChannelPointer (c), (int) block.getNumSamples());
                // The peak is the larger of minus the minimum and the maximum, across all
                // channels. Because it starts at 0, an empty block gives 0.
                peak = std::max ({ peak, -range.getStart(), range.getEnd() });
            }

            return std::isnan (peak) ? std::numeric_limits<float>::infinity() : peak;
        }
    }

    void BandChannel::prepare (const juce::dsp::ProcessSpec& spec, const BandSettings& settings, bool audible)
    {
        const auto rate = spec.sampleRate;

        // Room for the longest pre-delay, as its seconds times the rate.
        preDelayLine.prepare ((int) (msToSeconds ((double) maxPreDelayMs) * rate) + 1, (int) spec.numChannels);

        // Each smoother starts with current and target equal, so a fresh prepare begins with no
        // glide.
        preDelaySmoother.reset (rampSamples (preDelayRampSeconds, rate));
        preDelaySmoother.setCurrentAndTargetValue (msToSamples (settings.preDelayMs, (float) rate));

        slot.prepare (spec, ReverbEngineSlot::typeIndexFor (settings.reverbType));

        mixSmoother.reset (rampSamples (fadeSeconds, rate));
        mixSmoother.setCurrentAndTargetValue (settings.dryWet);

        enableSmoother.reset (rampSamples (fadeSeconds, rate));
        enableSmoother.setCurrentAndTargetValue (settings.enabled > 0.5f ? 1.0f : 0.0f);

        audibleSmoother.reset (rampSamples (fadeSeconds, rate));
        audibleSmoother.setCurrentAndTargetValue (audible ? 1.0f : 0.0f);

        widthSmoother.reset (rampSamples (widthRampSeconds, rate));
        const auto sideGain = sideGainFor (settings.width);
        // A non-finite side gain falls back to 1, which leaves the image as it is.
        widthSmoother.setCurrentAndTargetValue (std::isfinite (sideGain) ? sideGain : 1.0f);

        // Later stages fill n values of these, so n must never exceed the prepared maximum block
        // size.
        gainValues.assign (spec.maximumBlockSize, 0.0f);
        delayValues.assign (spec.maximumBlockSize, 0.0f);

        // The buffer is reallocated only when the shape changes. process then narrows its visible
        // size with reallocation avoided.
        if (dryBuffer.getNumChannels() != (int) spec.numChannels || dryBuffer.getNumSamples() != (int) spec.maximumBlockSize)
            dryBuffer.setSize ((int) spec.numChannels, (int) spec.maximumBlockSize);

        idle = false;
        quietSamples = 0;
        idleAfterSamples = (int) std::ceil (idleAfterSeconds * rate);
        // Clearing lastSettings makes the first block count as changed, so idle counting starts
        // afresh. idleAfterSamples is one second, for example 48000 at 48 kHz.
        lastSettings.reset();
    }

    void BandChannel::setIdleSkipping (bool shouldSkip) noexcept
    {
        idleSkipping = shouldSkip;
        // Turning skipping off wakes an idle band at once. Turning it on never makes the band idle
        // immediately, because the quiet count restarts from 0.
        idle = idle && shouldSkip;
        quietSamples = 0;
    }

    bool BandChannel::mustKeepProcessing() const noexcept
    {
        // Idle is allowed only once every smoother has settled and the engine slot reports it can
        // skip silence.
        return preDelaySmoother.isSmoothing() || mixSmoother.isSmoothing() || enableSmoother.isSmoothing() || audibleSmoother.isSmoothing()
               || widthSmoother.isSmoothing() || ! slot.canSkipSilence();
    }

    bool BandChannel::canStayIdle (const BandSettings& settings, bool audible) const noexcept
    {
        // An idle band stays idle only while the settings equal the last processed block's and the
        // solo target is unchanged. A solo change wakes the band so it can fade.
        return idle && lastSettings == settings && audibleSmoother.getTargetValue() == (audible ? 1.0f : 0.0f);
    }

    void BandChannel::updateIdle (const BandSettings& settings, float inputPeak, float reverbPeak, int numSamples) noexcept
    {
        const auto unchanged = lastSettings == settings;
        lastSettings = settings;

        // The count is capped at idleAfterSamples so it cannot overflow during long silence. Trace
        // at 48 kHz with 512-sample blocks: 93 quiet blocks give 47616, so idle begins on the 94th
        // block.
        if (idleSkipping && unchanged && ! mustKeepProcessing() && inputPeak < silence && reverbPeak < silence)
            quietSamples = (int) std::min ((juce::int64) quietSamples + numSamples, (juce::int64) idleAfterSamples);
        else
            quietSamples = 0;

        idle = quietSamples >= idleAfterSamples;
    }

    void BandChannel::reset()
    {
        preDelayLine.reset();
        slot.reset();
    }

    void BandChannel::process (juce::dsp::AudioBlock<float>& block, const BandSettings& settings, double sampleRate, bool audible)
    {
        const auto channels = (int) block.getNumChannels();
        const auto n = (int) block.getNumSamples();
        const auto inputPeak = peakOf (block);

        if (idle)
        {
            // While input stays silent, the band outputs silence and skipIdle is told how many
            // samples were skipped. Any sound or change wakes the band and restarts the count.
            if (inputPeak < silence && canStayIdle (settings, audible))
            {
                skipIdle (n);
                block.clear();
                return;
            }

            idle = false;
            quietSamples = 0;
        }

        audibleSmoother.setTargetValue (audible ? 1.0f : 0.0f);

        const auto on = settings.enabled > 0.5f;
        enableSmoother.setTargetValue (on ? 1.0f : 0.0f);
        // This is read right after the new target is set, so the block that starts a fade is
        // already treated as fading.
        const auto enableFading = enableSmoother.isSmoothing();

        dryBuffer.setSize (channels, n, false, false, true);
        // The dry copy must come first, because pre-delay and the engine overwrite the block. Both
        // mixWithDry and applyReverbSwitch read this copy.
        for (int c = 0; c < channels; ++c)
            std::copy_n (block.getChannelPointer ((size_t) c), n, dryBuffer.getWritePointer (c));

        applyPreDelay (block, settings.preDelayMs, sampleRate);
        slot.process (block, settings.reverbType, settings.size, settings.decayMs, settings.damping);
        // Measured before width and the dry mix, so idle detection sees only the wet signal. The
        // dry part is covered by inputPeak.
        const auto reverbPeak = peakOf (block);

        // Order matters here. Width shapes only the wet signal, the switch crossfades the mixed
        // output against the dry copy, and solo scales the whole result.
        applyWidth (block, settings.width);
        mixWithDry (block, settings.dryWet);
        applyReverbSwitch (block, on, enableFading);
        applySolo (block);

        updateIdle (settings, inputPeak, reverbPeak, n);
    }

    void BandChannel::applyPreDelay (juce::dsp::AudioBlock<float>& block, float preDelayMs, double sampleRate) noexcept
    {
        // One glide shared by all channels; while it rests, one delay for the block.
        preDelaySmoother.setTargetValue (msToSamples (preDelayMs, (float) sampleRate));
        const auto gliding = preDelaySmoother.isSmoothing();

        // While the delay glides, each sample gets its own delay. Once it rests, after fillRamp
        // has advanced the smoother, the current value serves the whole block.
        if (gliding)
            fillRamp (preDelaySmoother, delayValues.data(), (int) block.getNumSamples());

        preDelayLine.process (block, preDelaySmoother.getCurrentValue(), gliding ? delayValues.data() : nullptr);
    }

    void BandChannel::applyWidth (juce::dsp::AudioBlock<float>& block, float width) noexcept
    {
        // A mono block has no side to scale, and the width smoother is not advanced for it.
        if (block.getNumChannels() < 2)
            return;

        widthSmoother.setTargetValue (sideGainFor (width));
        auto* left = block.getChannelPointer (0);
        auto* right = block.getChannelPointer (1);

        for (size_t i = 0; i < block.getNumSamples(); ++i)
        {
            const auto sideGain = widthSmoother.getNextValue();
            // Trace with L 1, R 0 and side gain 2: mid is 0.5 and side is 1, which gives L 1.5 and
            // R -0.5.
            const auto mid = (left[i] + right[i]) * 0.5f;
            const auto side = (left[i] - right[i]) * 0.5f * sideGain;
            left[i] = mid + side;
            right[i] = mid - side;
        }
    }

    void BandChannel::mixWithDry (juce::dsp::AudioBlock<float>& block, float dryWet) noexcept
    {
        // The reverb joins the dry band at the Dry/Wet level; the dry band is always there at unity.
        const auto n = (int) block.getNumSamples();
        mixSmoother.setTargetValue (dryWet);
        fillRamp (mixSmoother, gainValues.data(), n);

        for (int c = 0; c < (int) block.getNumChannels(); ++c)
        {
            auto* out = block.getChannelPointer ((size_t) c);
            const auto* dry = dryBuffer.getReadPointer (c);

            for (int i = 0; i < n; ++i)
                out[i] = out[i] * gainValues[(size_t) i] + dry[i];
        }
    }

    void BandChannel::applyReverbSwitch (juce::dsp::AudioBlock<float>& block, bool on, bool fading) noexcept
    {
        // Reverb on/off: a crossfade to the dry band while the switch fades, the dry band once off.
        const auto n = (int) block.getNumSamples();
        const auto channels = (int) block.getNumChannels();

        if (fading)
        {
            fillRamp (enableSmoother, gainValues.data(), n);

            for (int c = 0; c < channels; ++c)
            {
                auto* out = block.getChannelPointer ((size_t) c);
                const auto* dry = dryBuffer.getReadPointer (c);

                for (int i = 0; i < n; ++i)
                {
                    const auto e = gainValues[(size_t) i];
                    // While switching off, e falls from 1 to 0, so the output moves from the mixed
                    // band to the dry copy. Switching on runs the other way.
                    out[i] = e * out[i] + (1.0f - e) * dry[i];
                }
            }
        }
        else if (! on)
        {
            // Once the switch is off and settled, the output is exactly the dry copy taken before
            // pre-delay.
            for (int c = 0; c < channels; ++c)
                std::copy_n (dryBuffer.getReadPointer (c), n, block.getChannelPointer ((size_t) c));
        }
    }

    void BandChannel::applySolo (juce::dsp::AudioBlock<float>& block) noexcept
    {
        // The whole band, dry and wet.
        const auto n = (int) block.getNumSamples();
        // This runs every block. With the audible target at 0 and the smoother settled, the band
        // outputs silence.
        fillRamp (audibleSmoother, gainValues.data(), n);

        for (size_t c = 0; c < block.getNumChannels(); ++c)
            juce::FloatVectorOperations::multiply (block.getChannelPointer (c), gainValues.data(), n);
    }
}
