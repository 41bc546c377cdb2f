/*
 * Processes one crossover band in place, one block at a time. bindParameters caches the band's
 * eight atomic parameter pointers and must run before process, because currentSettings loads them
 * without a null check. prepare sizes the pre-delay line, the engine slot, the smoothers and the
 * scratch buffers. process reads the settings once, then applies pre-delay, the engine, stereo
 * width, the dry/wet sum, the on/off crossfade and the solo gain, in that order; dryBuffer keeps
 * the untouched input for the sum and the off state. After each full block updateIdle counts
 * silent, unchanged samples, and once the band is idle later blocks only advance the engine's
 * time.
 */
#include "BandChannel.h"

#include "Parameters.h"

namespace
{
    constexpr double preDelayRampSeconds = 0.05;
    constexpr double fadeSeconds = 0.03;
    constexpr double widthRampSeconds = 0.02;

    // Longer than anything a band holds back silently: the pre-delay, the engines' lines and
    // windows, so energy still inside cannot hide behind a quiet output.
    constexpr double idleAfterSeconds = 1.0;

    // Rounds down to whole samples: at 48000 Hz, 0.05 s gives 2400 samples, 0.03 s gives 1440 and
    // 0.02 s gives 960.
    int rampSamples (double seconds, double sampleRate) { return (int) std::floor (seconds * sampleRate); }

    /** Side gain for a Width value: 0 is mono, 0.5 leaves the image alone, 1 doubles the side. */
    float sideGainFor (float width) noexcept { return width <= 0.5f ? 2.0f * width : 2.0f * (width - 0.5f) + 1.0f; }

    /** The largest magnitude in a block; NaN counts as loud. */
    float peakOf (const juce::dsp::AudioBlock<float>& block) noexcept
    {
        auto peak = 0.0f;

        for (size_t c = 0; c < block.getNumChannels(); ++c)
        {
            const auto range = juce::FloatVectorOperations::findMinAndMax (block.getChannelPointer (c), (int) block.getNumSamples());
            // The minimum is negated so negative peaks count: a channel spanning -0.8 to 0.3
            // raises the peak to 0.8.
            peak = std::max ({ peak, -range.getStart(), range.getEnd() });
        }

        // Infinity fails every `< silence` test, so a block holding NaN keeps the band awake.
        return std::isnan (peak) ? std::numeric_limits<float>::infinity() : peak;
    }
}

void BandChannel::bindParameters (juce::AudioProcessorValueTreeState& tree, int band)
{
    // prepare reads these pointers through valueOf, which falls back to defaults while they are
    // still null.
    auto raw = [&] (const char* suffix) { return tree.getRawParameterValue (ParamIDs::band (band, suffix)); };

    enabledParam = raw (ParamIDs::enabled);
    reverbTypeParam = raw (ParamIDs::reverbType);
    preDelayParam = raw (ParamIDs::preDelayMs);
    sizeParam = raw (ParamIDs::size);
    decayParam = raw (ParamIDs::decay);
    dampingParam = raw (ParamIDs::damping);
    widthParam = raw (ParamIDs::width);
    dryWetParam = raw (ParamIDs::dryWet);
}

void BandChannel::prepare (const juce::dsp::ProcessSpec& spec)
{
    const auto rate = spec.sampleRate;

    // Capacity is a quarter second plus one sample per channel, for example 12001 samples at 48000
    // Hz.
    preDelayLine.prepare ((int) (0.25 * rate) + 1, (int) spec.numChannels);

    preDelaySmoother.reset (rampSamples (preDelayRampSeconds, rate));
    // The smoother works in samples, not milliseconds (20 ms at 48000 Hz is 960). Starting at the
    // target means the first block does not glide.
    preDelaySmoother.setCurrentAndTargetValue (valueOf (preDelayParam, 0.0f) * (float) rate / 1000.0f);

    slot.prepare (spec);

    mixSmoother.reset (rampSamples (fadeSeconds, rate));
    mixSmoother.setCurrentAndTargetValue (valueOf (dryWetParam, 0.35f));

    enableSmoother.reset (rampSamples (fadeSeconds, rate));
    // Starting at 0 or 1 from the switch means a band that is already off starts silent, with no
    // fade.
    enableSmoother.setCurrentAndTargetValue (valueOf (enabledParam, 1.0f) > 0.5f ? 1.0f : 0.0f);

    audibleSmoother.reset (rampSamples (fadeSeconds, rate));
    audibleSmoother.setCurrentAndTargetValue (1.0f);

    widthSmoother.reset (rampSamples (widthRampSeconds, rate));
    // 1.0 is the side gain for Width 0.5, so the image starts unchanged.
    widthSmoother.setCurrentAndTargetValue (1.0f);

    // process writes n entries into these vectors, so blocks must not be longer than
    // maximumBlockSize.
    gainValues.assign (spec.maximumBlockSize, 0.0f);
    delayValues.assign (spec.maximumBlockSize, 0.0f);

    if (dryBuffer.getNumChannels() != (int) spec.numChannels || dryBuffer.getNumSamples() != (int) spec.maximumBlockSize)
        dryBuffer.setSize ((int) spec.numChannels, (int) spec.maximumBlockSize);

    idle = false;
    quietSamples = 0;
    // For example, 44100 samples at 44.1 kHz.
    idleAfterSamples = (int) std::ceil (idleAfterSeconds * rate);
    // NaN never compares equal, so the first block after prepare counts as a change and starts the
    // quiet count from zero.
    lastSettings.fill (std::numeric_limits<float>::quiet_NaN());
}

void BandChannel::setIdleSkipping (bool shouldSkip) noexcept
{
    idleSkipping = shouldSkip;
    // Turning skipping off wakes the band. Turning it on never makes the band idle at once; a full
    // quiet second must still pass.
    idle = idle && shouldSkip;
    quietSamples = 0;
}

BandChannel::Settings BandChannel::currentSettings() const noexcept
{
    // The order must match the Setting enum, because process indexes the array by it.
    return { enabledParam->load(), reverbTypeParam->load(), preDelayParam->load(), sizeParam->load(),
             decayParam->load(), dampingParam->load(), widthParam->load(), dryWetParam->load() };
}

bool BandChannel::mustKeepProcessing() const noexcept
{
    return preDelaySmoother.isSmoothing() || mixSmoother.isSmoothing() || enableSmoother.isSmoothing()
        || audibleSmoother.isSmoothing() || widthSmoother.isSmoothing() || ! slot.canSkipSilence();
}

bool BandChannel::canStayIdle (bool audible) const noexcept
{
    // A NaN setting never equals itself, so it keeps the band awake.
    return idle && currentSettings() == lastSettings && audibleSmoother.getTargetValue() == (audible ? 1.0f : 0.0f);
}

void BandChannel::updateIdle (const Settings& settings, float inputPeak, float reverbPeak, int numSamples) noexcept
{
    // The comparison is made before lastSettings is overwritten, so it sees the previous block's
    // values.
    const auto unchanged = settings == lastSettings;
    lastSettings = settings;

    // The count is capped at idleAfterSamples and summed in 64 bits. With 512-sample blocks at
    // 44100 Hz, 86 blocks give 44032, and the 87th clamps to 44100 and makes the band idle.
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

void BandChannel::process (juce::dsp::AudioBlock<float>& block, double sampleRate, bool audible)
{
    const auto channels = (int) block.getNumChannels();
    const auto n = (int) block.getNumSamples();
    const auto inputPeak = peakOf (block);

    if (idle)
    {
        // Only a silent input with the same settings and solo state keeps the band idle. Anything
        // else falls through to full processing.
        if (inputPeak < silence && canStayIdle (audible))
        {
            skipIdle (n);
            block.clear();
            return;
        }

        // Waking restarts the count, so a whole quiet second must pass again before the band can
        // go idle.
        idle = false;
        quietSamples = 0;
    }

    const auto settings = currentSettings();
    audibleSmoother.setTargetValue (audible ? 1.0f : 0.0f);

    const auto on = settings[enabledSetting] > 0.5f;
    enableSmoother.setTargetValue (on ? 1.0f : 0.0f);
    // Read after the new target is set and before any sample is taken, so it decides which on/off
    // branch runs below.
    const auto enableFading = enableSmoother.isSmoothing();

    // avoidReallocating is set, so within the prepared size this only changes the buffer's shape.
    dryBuffer.setSize (channels, n, false, false, true);
    for (int c = 0; c < channels; ++c)
        std::copy_n (block.getChannelPointer ((size_t) c), n, dryBuffer.getWritePointer (c));

    // Pre-delay: one glide shared by all channels; while it rests, one delay for the block.
    preDelaySmoother.setTargetValue ((float) sampleRate * settings[preDelaySetting] / 1000.0f);
    const auto gliding = preDelaySmoother.isSmoothing();

    if (gliding)
        for (int i = 0; i < n; ++i)
            delayValues[(size_t) i] = preDelaySmoother.getNextValue();

    // While gliding, each sample gets its own delay from delayValues. Otherwise nullptr selects
    // the single resting delay.
    preDelayLine.process (block, preDelaySmoother.getCurrentValue(), gliding ? delayValues.data() : nullptr);

    slot.process (block, settings[typeSetting], settings[sizeSetting], settings[decaySetting], settings[dampingSetting]);
    // Measured before width and mixing, so it is the engine's output alone. updateIdle tests it
    // against silence.
    const auto reverbPeak = peakOf (block);

    if (channels >= 2)
    {
        // Width works on channels 0 and 1 only. Width 0 gives g = 0, and both channels become the
        // mid. Width 1 gives g = 2, which doubles the side.
        widthSmoother.setTargetValue (sideGainFor (settings[widthSetting]));
        auto* left = block.getChannelPointer (0);
        auto* right = block.getChannelPointer (1);

        for (int i = 0; i < n; ++i)
        {
            const auto g = widthSmoother.getNextValue();
            const auto mid = (left[i] + right[i]) * 0.5f;
            const auto side = (left[i] - right[i]) * 0.5f * g;
            left[i] = mid + side;
            right[i] = mid - side;
        }
    }

    // The reverb joins the dry band at the Dry/Wet level; the dry band is always there at unity.
    mixSmoother.setTargetValue (settings[dryWetSetting]);
    for (int i = 0; i < n; ++i)
        gainValues[(size_t) i] = mixSmoother.getNextValue();

    for (int c = 0; c < channels; ++c)
    {
        auto* out = block.getChannelPointer ((size_t) c);
        const auto* dry = dryBuffer.getReadPointer (c);

        for (int i = 0; i < n; ++i)
            out[i] = out[i] * gainValues[(size_t) i] + dry[i];
    }

    // Reverb on/off: a crossfade to the dry band while the switch fades, the dry band once off.
    if (enableFading)
    {
        for (int i = 0; i < n; ++i)
            gainValues[(size_t) i] = enableSmoother.getNextValue();

        for (int c = 0; c < channels; ++c)
        {
            auto* out = block.getChannelPointer ((size_t) c);
            const auto* dry = dryBuffer.getReadPointer (c);

            for (int i = 0; i < n; ++i)
            {
                const auto e = gainValues[(size_t) i];
                // For example, e = 0.25 keeps a quarter of the mixed output and adds three
                // quarters of the dry band.
                out[i] = e * out[i] + (1.0f - e) * dry[i];
            }
        }
    }
    else if (! on)
    {
        for (int c = 0; c < channels; ++c)
            std::copy_n (dryBuffer.getReadPointer (c), n, block.getChannelPointer ((size_t) c));
    }

    // Solo: the whole band, dry and wet.
    for (int i = 0; i < n; ++i)
        gainValues[(size_t) i] = audibleSmoother.getNextValue();

    // Multiplies the whole output. A band that stops being audible fades to silence over
    // fadeSeconds instead of cutting off.
    for (int c = 0; c < channels; ++c)
        juce::FloatVectorOperations::multiply (block.getChannelPointer ((size_t) c), gainValues.data(), n);

    // inputPeak was taken before any processing, so idling depends on the band's own input.
    updateIdle (settings, inputPeak, reverbPeak, n);
}
