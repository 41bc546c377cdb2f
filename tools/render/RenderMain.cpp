// velmora-render: offline rendering through the plug-in's own processor.

#include "DemoSignal.h"
#include "PluginEditor.h"
#include "PluginProcessor.h"
#include "RenderOptions.h"
#include "StateBlob.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <chrono>
#include <iostream>

namespace
{
    constexpr double demoSampleRate = 48000.0;

    int failWith (const juce::String& message)
    {
        std::cerr << "velmora-render: " << message << std::endl;
        return 1;
    }

    /** Writes a 32-bit float WAV through a temporary file, so a failed write leaves nothing behind. */
    juce::String writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate)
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

    struct Source
    {
        juce::AudioBuffer<float> audio;
        double sampleRate = 0.0;
    };

    std::optional<Source> readInput (const juce::File& file, juce::String& error)
    {
        if (! file.existsAsFile())
        {
            error = "cannot read " + file.getFullPathName() + ": no such file";
            return std::nullopt;
        }

        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

        if (reader == nullptr)
        {
            error = "cannot read " + file.getFullPathName() + ": not a WAV, AIFF or FLAC file";
            return std::nullopt;
        }

        if (reader->numChannels < 1 || reader->numChannels > 2)
        {
            error = file.getFileName() + " has " + juce::String (reader->numChannels)
                  + " channels; velmora-render takes mono or stereo files";
            return std::nullopt;
        }

        if (reader->sampleRate < 8000.0 || reader->sampleRate > 192000.0)
        {
            error = file.getFileName() + " is at " + juce::String (reader->sampleRate)
                  + " Hz; velmora-render takes 8000 to 192000 Hz";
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

    /** Paints the editor, as its timer would keep it, while audio runs; takes the picture when the
        input has played. */
    struct Snapshot
    {
        Snapshot (ReverbPluginAudioProcessor& p, juce::File f, int takeAtSample)
            : editor (p), file (std::move (f)), takeAt (takeAtSample) {}

        /** Called after every block; `position` is the number of frames processed so far. */
        void after (int position, double sampleRate)
        {
            if (position >= nextTick)
            {
                editor.surface.refresh();
                nextTick = position + (int) (0.04 * sampleRate);
            }

            if (! taken && position >= takeAt)
            {
                taken = true;
                problem = write();
            }
        }

        juce::String write()
        {
            const auto image = editor.createComponentSnapshot (editor.getLocalBounds());
            juce::TemporaryFile temp (file);
            juce::PNGImageFormat png;

            {
                auto stream = temp.getFile().createOutputStream();
                if (stream == nullptr || ! png.writeImageToStream (image, *stream))
                    return "cannot write " + file.getFullPathName();
            }

            return temp.overwriteTargetFileWithTemporary() ? juce::String() : "cannot write " + file.getFullPathName();
        }

        ReverbPluginAudioProcessorEditor editor;
        juce::File file;
        int takeAt, nextTick = 0;
        bool taken = false;
        juce::String problem;
    };

    /** Runs the processor over the input plus the tail. Mono input feeds both channels. */
    juce::AudioBuffer<float> render (ReverbPluginAudioProcessor& processor, const Source& source,
                                     int blockSize, double tailSeconds, Snapshot* snapshot)
    {
        const auto tailSamples = (int) std::ceil (tailSeconds * source.sampleRate);
        const auto total = source.audio.getNumSamples() + tailSamples;

        juce::AudioBuffer<float> out (2, total);
        out.clear();

        for (int c = 0; c < 2; ++c)
            out.copyFrom (c, 0, source.audio, juce::jmin (c, source.audio.getNumChannels() - 1), 0,
                          source.audio.getNumSamples());

        processor.setRateAndBufferSizeDetails (source.sampleRate, blockSize);
        processor.prepareToPlay (source.sampleRate, blockSize);

        juce::MidiBuffer midi;
        const auto started = std::chrono::steady_clock::now();
        auto lastReport = started;
        bool reported = false;

        for (int start = 0; start < total; start += blockSize)
        {
            const auto n = juce::jmin (blockSize, total - start);
            juce::AudioBuffer<float> block (out.getArrayOfWritePointers(), 2, start, n);
            processor.processBlock (block, midi);

            if (snapshot != nullptr)
                snapshot->after (start + n, source.sampleRate);

            const auto now = std::chrono::steady_clock::now();
            if (now - started > std::chrono::seconds (2) && now - lastReport > std::chrono::milliseconds (500))
            {
                std::cerr << "\rrendering " << (int) (100.0 * (start + n) / total) << "%" << std::flush;
                lastReport = now;
                reported = true;
            }
        }

        if (reported)
            std::cerr << "\rrendering 100%" << std::endl;

        processor.releaseResources();
        return out;
    }
}

int main (int argc, char* argv[])
{
    juce::ScopedJuceInitialiser_GUI juce;

    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    juce::String error;
    const auto options = RenderCommandLine::parse (args, error);

    if (! options)
        return failWith (error);

    if (options->help)
    {
        std::cout << RenderCommandLine::helpText();
        return 0;
    }

    if (options->writeDemo != juce::File())
    {
        if (auto problem = writeWav (options->writeDemo, DemoSignal::generate (demoSampleRate), demoSampleRate); problem.isNotEmpty())
            return failWith (problem);

        std::cout << "wrote " << options->writeDemo.getFullPathName() << std::endl;
        return 0;
    }

    ReverbPluginAudioProcessor processor;
    auto& presets = processor.getPresetManager();

    if (options->listPresets)
    {
        for (const auto& entry : presets.entries)
            std::cout << (entry.category.isEmpty() ? entry.name : entry.category + "/" + entry.name) << std::endl;
        return 0;
    }

    if (options->stateFile != juce::File())
    {
        juce::MemoryBlock state;
        if (! options->stateFile.loadFileAsData (state))
            return failWith ("cannot read the state file " + options->stateFile.getFullPathName());

        if (StateBlob::unwrap (state.getData(), (int) state.getSize()) == nullptr)
            return failWith (options->stateFile.getFullPathName() + " is not a saved plug-in state");

        processor.setStateInformation (state.getData(), (int) state.getSize());
    }

    if (options->preset.isNotEmpty())
        if (auto problem = RenderCommandLine::loadPreset (presets, options->preset); problem.isNotEmpty())
            return failWith (problem);

    for (const auto& setting : options->settings)
        if (auto problem = RenderCommandLine::applySetting (processor, setting); problem.isNotEmpty())
            return failWith (problem);

    auto saveState = [&]() -> juce::String
    {
        if (options->saveStateFile == juce::File())
            return {};

        juce::MemoryBlock state;
        processor.getStateInformation (state);
        if (! options->saveStateFile.replaceWithData (state.getData(), state.getSize()))
            return "cannot write " + options->saveStateFile.getFullPathName();

        std::cout << "saved the state to " << options->saveStateFile.getFullPathName() << std::endl;
        return {};
    };

    if (options->rendersNothing())
    {
        const auto problem = saveState();
        return problem.isEmpty() ? 0 : failWith (problem);
    }

    std::optional<Source> source;

    if (options->demoInput)
        source = Source { DemoSignal::generate (demoSampleRate), demoSampleRate };
    else
        source = readInput (options->input, error);

    if (! source)
        return failWith (error);

    std::unique_ptr<Snapshot> snapshot;

    if (options->snapshotFile != juce::File())
        snapshot = std::make_unique<Snapshot> (processor, options->snapshotFile, source->audio.getNumSamples());

    const auto rendered = render (processor, *source, options->blockSize, options->tailSeconds, snapshot.get());

    if (snapshot != nullptr)
    {
        if (snapshot->problem.isNotEmpty())
            return failWith (snapshot->problem);

        std::cout << "painted the editor into " << options->snapshotFile.getFullPathName() << std::endl;
    }

    if (auto problem = writeWav (options->output, rendered, source->sampleRate); problem.isNotEmpty())
        return failWith (problem);

    if (auto problem = saveState(); problem.isNotEmpty())
        return failWith (problem);

    std::cout << "wrote " << options->output.getFullPathName() << " (" << rendered.getNumSamples() << " frames at "
              << source->sampleRate << " Hz)" << std::endl;
    return 0;
}
