#include "dsp/MultibandReverb.h"

#include "dsp/blocks/FiniteSample.h"
#include "dsp/blocks/SmoothedRamp.h"
#include "dsp/blocks/filters/Nyquist.h"
#include "dsp/vocabulary/Ranges.h"

namespace vlm
{
    namespace
    {
        constexpr double crossoverGlideSeconds = 0.03;
        constexpr double gainRampSeconds = 0.02;
        constexpr float minimumSplitRatio = 1.05f;
    }

    std::array<float, 3> MultibandReverb::limitSplitFrequencies (float r1, float r2, float r3, double sampleRate)
    {
        const auto top = nyquistLimit (sampleRate);

        const auto f1 = r1 < minCrossoverHz ? minCrossoverHz : std::min (top, r1);
        const auto low2 = std::min (top, minimumSplitRatio * f1);
        const auto f2 = r2 < low2 ? low2 : std::min (top, r2);
        const auto low3 = std::min (top, minimumSplitRatio * f2);
        const auto f3 = r3 < low3 ? low3 : std::min (top, r3);

        return { f1, f2, f3 };
    }

    std::array<float, 3> MultibandReverb::limitedSplits (const MultibandSettings& settings) const noexcept
    {
        const auto& raw = settings.crossoverHz;
        return limitSplitFrequencies (raw[0], raw[1], raw[2], sampleRate);
    }

    void MultibandReverb::prepare (const juce::dsp::ProcessSpec& spec, const MultibandSettings& settings)
    {
        sampleRate = spec.sampleRate;
        const auto blockSize = (size_t) spec.maximumBlockSize;

        crossover.reset();
        crossover.prepare (spec);

        const auto splits = limitedSplits (settings);
        crossover.setSplitFrequencies (splits[0], splits[1], splits[2]);

        const auto glideSamples = (int) std::floor (crossoverGlideSeconds * sampleRate);

        for (size_t i = 0; i < 3; ++i)
        {
            crossoverSmoothers[i].reset (glideSamples);
            crossoverSmoothers[i].setCurrentAndTargetValue (splits[i]);
            crossoverRamps[i].assign (blockSize, 0.0f);
        }

        lastCrossoverTargets = splits;

        const auto audible = audibleBands (settings.soloed);
        for (size_t b = 0; b < numBands; ++b)
        {
            bands[b].reset();
            bands[b].prepare (spec, settings.bands[b], audible[b]);
        }

        for (auto& bandBuffer : bandBuffers)
        {
            bandBuffer.setSize ((int) spec.numChannels, (int) blockSize);
            bandBuffer.clear();
        }

        for (auto [gain, db] : { std::pair { &inputGain, settings.inputGainDb }, std::pair { &outputGain, settings.outputGainDb } })
        {
            gain->setGainDecibels (db);
            gain->setRampDurationSeconds (gainRampSeconds);
            gain->prepare (spec);
        }
    }

    void MultibandReverb::process (juce::AudioBuffer<float>& buffer, int numChannels, const MultibandSettings& settings) noexcept
    {
        inputGain.setGainDecibels (settings.inputGainDb);
        outputGain.setGainDecibels (settings.outputGainDb);

        const auto crossoverGliding = updateCrossoverGlide (settings);
        const auto audible = audibleBands (settings.soloed);

        // Silence in and every band's tail gone: nothing to compute but the engines' time.
        if (canSkipBlock (buffer, numChannels, crossoverGliding, settings, audible))
        {
            skipSilentBlock (buffer);
            return;
        }

        {
            juce::dsp::AudioBlock<float> block (buffer);
            inputGain.process (juce::dsp::ProcessContextReplacing<float> (block));
        }

        splitIntoBands (buffer, numChannels, crossoverGliding);

        for (size_t b = 0; b < numBands; ++b)
        {
            juce::dsp::AudioBlock<float> bandBlock (bandBuffers[b]);
            bands[b].process (bandBlock, settings.bands[b], sampleRate, audible[b]);
        }

        sumBands (buffer, numChannels);

        {
            juce::dsp::AudioBlock<float> block (buffer);
            outputGain.process (juce::dsp::ProcessContextReplacing<float> (block));
        }
    }

    bool MultibandReverb::updateCrossoverGlide (const MultibandSettings& settings) noexcept
    {
        // A changed split starts a 30 ms multiplicative glide of its own.
        const auto targets = limitedSplits (settings);

        if (targets != lastCrossoverTargets)
        {
            for (size_t i = 0; i < 3; ++i)
                if (targets[i] != lastCrossoverTargets[i])
                    crossoverSmoothers[i].setTargetValue (targets[i]);

            lastCrossoverTargets = targets;
        }

        return std::any_of (crossoverSmoothers.begin(), crossoverSmoothers.end(), [] (const auto& s) { return s.isSmoothing(); });
    }

    bool MultibandReverb::canSkipBlock (const juce::AudioBuffer<float>& buffer, int numChannels, bool crossoverGliding,
                                        const MultibandSettings& settings, const BandFlags& audible) const noexcept
    {
        if (crossoverGliding || inputGain.isSmoothing() || outputGain.isSmoothing())
            return false;

        for (size_t b = 0; b < numBands; ++b)
            if (! bands[b].canStayIdle (settings.bands[b], audible[b]))
                return false;

        // Silent after the input gain; NaN fails the comparison and counts as sound.
        const auto limit = BandChannel::silence / std::max (inputGain.getGainLinear(), 1.0e-6f);

        for (int c = 0; c < numChannels; ++c)
        {
            const auto* in = buffer.getReadPointer (c);

            for (int i = 0; i < buffer.getNumSamples(); ++i)
                if (! (std::abs (in[i]) < limit))
                    return false;
        }

        return true;
    }

    void MultibandReverb::skipSilentBlock (juce::AudioBuffer<float>& buffer) noexcept
    {
        for (auto& band : bands)
            band.skipIdle (buffer.getNumSamples());

        buffer.clear();
    }

    void MultibandReverb::splitIntoBands (const juce::AudioBuffer<float>& buffer, int numChannels, bool crossoverGliding) noexcept
    {
        const auto n = buffer.getNumSamples();

        if (crossoverGliding)
            for (size_t k = 0; k < 3; ++k)
                fillRamp (crossoverSmoothers[k], crossoverRamps[k].data(), n);

        for (auto& bandBuffer : bandBuffers)
            bandBuffer.setSize (numChannels, n, false, false, true);

        // Sample by sample, both channels at once: their filters are independent, so the two chains
        // of filter states run side by side, and gliding coefficients are worked out once for both.
        // The layouts are mono and stereo.
        constexpr int maxChannels = 2;
        jassert (numChannels <= maxChannels);
        const auto channels = std::min (numChannels, maxChannels);
        std::array<const float*, maxChannels> in {};
        std::array<std::array<float*, numBands>, maxChannels> bandOut {};

        for (int c = 0; c < channels; ++c)
        {
            in[(size_t) c] = buffer.getReadPointer (c);

            for (size_t b = 0; b < numBands; ++b)
                bandOut[(size_t) c][b] = bandBuffers[b].getWritePointer (c);
        }

        for (int i = 0; i < n; ++i)
        {
            if (crossoverGliding)
                crossover.setSplitFrequencies (crossoverRamps[0][(size_t) i], crossoverRamps[1][(size_t) i], crossoverRamps[2][(size_t) i]);

            // A non-finite host sample is replaced by silence here, and an absurdly large one held
            // to a bound, before it can poison the filter states for the rest of the session.
            if (channels == maxChannels)
            {
                const float x[maxChannels] { boundedInput (in[0][i]), boundedInput (in[1][i]) };
                float out[numBands][maxChannels];
                crossover.processChannels<maxChannels> (0, x, out);

                for (size_t c = 0; c < maxChannels; ++c)
                    for (size_t b = 0; b < numBands; ++b)
                        bandOut[c][b][i] = out[b][c];
            }
            else if (channels == 1)
            {
                float out[numBands];
                crossover.processSample (0, boundedInput (in[0][i]), out);

                for (size_t b = 0; b < numBands; ++b)
                    bandOut[0][b][i] = out[b];
            }
        }
    }

    void MultibandReverb::sumBands (juce::AudioBuffer<float>& buffer, int numChannels) noexcept
    {
        const auto n = buffer.getNumSamples();
        buffer.clear();

        if (numChannels > 0 && n > 0)
            for (auto& bandBuffer : bandBuffers)
                for (int c = 0; c < numChannels; ++c)
                    buffer.addFrom (c, 0, bandBuffer, c, 0, n);
    }

    bool MultibandReverb::isIdle() const noexcept
    {
        return std::all_of (bands.begin(), bands.end(), [] (const BandChannel& b) { return b.isIdle(); });
    }

    void MultibandReverb::setIdleSkipping (bool shouldSkip) noexcept
    {
        for (auto& band : bands)
            band.setIdleSkipping (shouldSkip);
    }
}
