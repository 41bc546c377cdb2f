#include "OfflineRender.h"

#include "state/StateBlob.h"

#include <iostream>

using namespace vlm;

juce::String OfflineRender::configure (ReverbPluginAudioProcessor& processor, const RenderOptions& options)
{
    if (options.stateFile != juce::File())
    {
        juce::MemoryBlock state;
        if (! options.stateFile.loadFileAsData (state))
            return "cannot read the state file " + options.stateFile.getFullPathName();

        if (StateBlob::unwrap (state.getData(), (int) state.getSize()) == nullptr)
            return options.stateFile.getFullPathName() + " is not a saved plug-in state";

        processor.setStateInformation (state.getData(), (int) state.getSize());
    }

    if (options.preset.isNotEmpty())
        if (auto problem = RenderCommandLine::loadPreset (processor.getPresetManager(), options.preset); problem.isNotEmpty())
            return problem;

    for (const auto& setting : options.settings)
        if (auto problem = RenderCommandLine::applySetting (processor, setting); problem.isNotEmpty())
            return problem;

    return {};
}

juce::AudioBuffer<float> OfflineRender::render (ReverbPluginAudioProcessor& processor, const Source& source, int blockSize,
                                                double tailSeconds, const std::function<void (int, int)>& afterBlock)
{
    const auto tailSamples = (int) std::ceil (tailSeconds * source.sampleRate);
    const auto total = source.audio.getNumSamples() + tailSamples;

    juce::AudioBuffer<float> out (2, total);
    out.clear();

    for (int c = 0; c < 2; ++c)
        out.copyFrom (c, 0, source.audio, juce::jmin (c, source.audio.getNumChannels() - 1), 0, source.audio.getNumSamples());

    processor.setRateAndBufferSizeDetails (source.sampleRate, blockSize);
    processor.prepareToPlay (source.sampleRate, blockSize);

    juce::MidiBuffer midi;

    for (int start = 0; start < total; start += blockSize)
    {
        const auto n = juce::jmin (blockSize, total - start);
        juce::AudioBuffer<float> block (out.getArrayOfWritePointers(), 2, start, n);
        processor.processBlock (block, midi);

        if (afterBlock)
            afterBlock (start + n, total);
    }

    processor.releaseResources();
    return out;
}

void OfflineRender::ProgressLine::update (const juce::String& text)
{
    const auto now = Clock::now();
    if (now - started > std::chrono::seconds (2) && now - lastDrawn > std::chrono::milliseconds (500))
    {
        draw (text);
        lastDrawn = now;
    }
}

void OfflineRender::ProgressLine::interrupt (const juce::String& line)
{
    if (shown)
        std::cerr << "\r" << juce::String::repeatedString (" ", width) << "\r";

    std::cerr << line << std::endl;

    // The progress line comes back at the next update.
    shown = false;
    lastDrawn = {};
}

void OfflineRender::ProgressLine::finish (const juce::String& text)
{
    if (everShown)
    {
        draw (text);
        std::cerr << std::endl;
    }
}

void OfflineRender::ProgressLine::draw (const juce::String& text)
{
    // Blanks over whatever a longer line left behind.
    std::cerr << "\r" << text << juce::String::repeatedString (" ", juce::jmax (0, width - text.length())) << std::flush;
    width = text.length();
    shown = everShown = true;
}
