#include "OfflineRender.h"

#include "FlacFormat.h"

#include "state/StateBlob.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <iostream>

using namespace vlm;

std::optional<OfflineRender::Source> OfflineRender::readInput (const juce::File& file, juce::String& error)
{
    if (! file.existsAsFile())
    {
        error = "cannot read " + file.getFullPathName() + ": no such file";
        return std::nullopt;
    }

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    if (auto flac = makeFlacFormat())
        formats.registerFormat (flac.release(), false);
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

    if (reader == nullptr)
    {
        error = "cannot read " + file.getFullPathName() + ": not a WAV, AIFF or FLAC file";
        return std::nullopt;
    }

    if (reader->numChannels < 1 || reader->numChannels > 2)
    {
        error = file.getFileName() + " has " + juce::String (reader->numChannels) + " channels; velmora-render takes mono or stereo files";
        return std::nullopt;
    }

    if (reader->sampleRate < 8000.0 || reader->sampleRate > 192000.0)
    {
        error = file.getFileName() + " is at " + juce::String (reader->sampleRate) + " Hz; velmora-render takes 8000 to 192000 Hz";
        return std::nullopt;
    }

    if (reader->lengthInSamples > (juce::int64) std::numeric_limits<int>::max() / 2)
    {
        error = file.getFileName() + " is too long to render in one piece";
        return std::nullopt;
    }

    Source source;
    source.sampleRate = reader->sampleRate;
    source.audio.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);

    if (! reader->read (&source.audio, 0, (int) reader->lengthInSamples, 0, true, true))
    {
        error = "cannot read the audio of " + file.getFullPathName();
        return std::nullopt;
    }

    return source;
}

juce::String OfflineRender::writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate)
{
    juce::TemporaryFile temp (file);
    juce::WavAudioFormat wav;

    {
        auto stream = temp.getFile().createOutputStream();
        if (stream == nullptr)
            return "cannot write " + file.getFullPathName();

        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (stream.get(), sampleRate, (unsigned int) audio.getNumChannels(), 32, {}, 0));

        if (writer == nullptr)
            return "cannot write a WAV file at " + juce::String (sampleRate) + " Hz";

        stream.release();   // owned by the writer now

        if (! writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()))
            return "cannot write " + file.getFullPathName();
    }

    if (! temp.overwriteTargetFileWithTemporary())
        return "cannot write " + file.getFullPathName();

    return {};
}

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
