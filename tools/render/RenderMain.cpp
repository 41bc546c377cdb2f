// velmora-render: offline rendering through the plug-in's own processor.

#include "AudioFiles.h"
#include "BatchRender.h"
#include "DemoSignal.h"
#include "EditorSnapshot.h"
#include "FileWrite.h"
#include "OfflineRender.h"
#include "PluginProcessor.h"
#include "PresetByName.h"
#include "Refusal.h"
#include "RenderHelp.h"
#include "RenderOptions.h"
#include "ToolMain.h"

#include <juce_events/juce_events.h>

#include <iostream>

using namespace vlm;

namespace
{
    constexpr double demoSampleRate = 48000.0;

    int failWith (const juce::String& message, int exitStatus = CommandLine::failed)
    {
        return Refusal { message, exitStatus }.report();
    }

    /** Why the render would write over a file it reads, or nothing: OUTPUT, --snapshot and
        --save-state against INPUT and --state, by any name or link. A state saved over the one
        it started from is an update, and allowed. */
    juce::String overwrittenInput (const RenderOptions& options)
    {
        struct Written
        {
            juce::File file;
            const char* role;
            bool mayReplaceState;
        };

        const Written written[] { { options.output, "the output", false },
                                  { options.snapshotFile, "the snapshot", false },
                                  { options.saveStateFile, "the saved state", true } };

        for (const auto& w : written)
        {
            const auto refusal = [&w] (const char* what, const juce::File& read)
            {
                return juce::String (w.role) + " " + w.file.getFullPathName() + " would overwrite " + what + " " + read.getFullPathName()
                       + "; choose another name";
            };

            if (FileWrite::isSameFile (w.file, options.input))
                return refusal ("the input", options.input);

            if (! w.mayReplaceState && FileWrite::isSameFile (w.file, options.stateFile))
                return refusal ("the state file", options.stateFile);
        }

        return {};
    }

    /** Writes an output, warning on stderr of samples an integer format clipped; returns the
        one-line reason it failed, or an empty string. */
    juce::String writeOutput (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate)
    {
        const auto written = AudioFiles::write (file, audio, sampleRate);

        if (written.warning.isNotEmpty())
            std::cerr << "velmora-render: " << written.warning << std::endl;

        return written.error;
    }

    /** --write-demo FILE: the dry phrase alone. */
    int writeDemo (const juce::File& file)
    {
        if (auto problem = writeOutput (file, DemoSignal::generate (demoSampleRate), demoSampleRate); problem.isNotEmpty())
            return failWith (problem);

        std::cout << "wrote " << file.getFullPathName() << std::endl;
        return 0;
    }

    /** --list-presets, or --list-factory-presets: Init and the factory bank only. */
    int listPresets (const PresetManager& presets, bool factoryOnly)
    {
        for (const auto& entry : presets.getEntries())
            if (! factoryOnly || entry.isFactory || entry.isInit)
                std::cout << PresetByName::fullName (entry) << std::endl;

        return 0;
    }

    /** --save-state FILE, when it is given: the processor's state as it is now. Returns the
        one-line reason it could not be written, or nothing. */
    juce::String saveState (ReverbPluginAudioProcessor& processor, const juce::File& file)
    {
        if (file == juce::File())
            return {};

        juce::MemoryBlock state;
        processor.getStateInformation (state);
        const auto writeState = [&state] (juce::OutputStream& stream)
        {
            // A write that falls short is seen by throughTemporary, and its reason with it.
            stream.write (state.getData(), state.getSize());
            return juce::Result::ok();
        };

        if (auto problem = FileWrite::throughTemporary (file, writeState); problem.isNotEmpty())
            return problem;

        std::cout << "saved the state to " << file.getFullPathName() << std::endl;
        return {};
    }

    /** The audio to render: the demo phrase, or INPUT read whole. */
    std::optional<OfflineRender::Source> readSource (const RenderOptions& options, juce::String& error)
    {
        if (options.demoInput)
            return OfflineRender::Source { DemoSignal::generate (demoSampleRate), demoSampleRate };

        return AudioFiles::read (options.input, error);
    }

    /** INPUT OUTPUT or --demo OUTPUT through the configured processor: the render, with the
        editor painted on the way for --snapshot, then the output and the state written. */
    int renderToFile (ReverbPluginAudioProcessor& processor, const RenderOptions& options)
    {
        juce::String error;
        const auto source = readSource (options, error);

        if (! source)
            return failWith (error);

        if (auto note = OfflineRender::crossoverNote (OfflineRender::crossovers (processor), source->sampleRate); note.isNotEmpty())
            std::cerr << "velmora-render: " << note << std::endl;

        std::unique_ptr<EditorSnapshot> snapshot;

        if (options.snapshotFile != juce::File())
            snapshot = std::make_unique<EditorSnapshot> (processor, options.snapshotFile, source->audio.getNumSamples());

        OfflineRender::ProgressLine progress;
        const auto rendered = OfflineRender::render (processor, *source, options.blockSize, options.tailSeconds,
                                                     [&] (int done, int total)
                                                     {
            if (snapshot != nullptr)
                snapshot->after (done, source->sampleRate);

            progress.update ("rendering " + juce::String ((int) (100.0 * done / total)) + "%");
        });
        progress.finish ("rendering 100%");

        if (snapshot != nullptr)
        {
            if (snapshot->problem().isNotEmpty())
                return failWith (snapshot->problem());

            std::cout << "painted the editor into " << options.snapshotFile.getFullPathName() << std::endl;
        }

        if (auto problem = writeOutput (options.output, rendered, source->sampleRate); problem.isNotEmpty())
            return failWith (problem);

        if (auto problem = saveState (processor, options.saveStateFile); problem.isNotEmpty())
            return failWith (problem);

        std::cout << "wrote " << options.output.getFullPathName() << " (" << rendered.getNumSamples() << " frames at " << source->sampleRate
                  << " Hz)" << std::endl;
        return 0;
    }
}

int toolMain (const juce::StringArray& args)
{
    juce::ScopedJuceInitialiser_GUI juce;

    juce::String error;
    const auto options = RenderCommandLine::parse (args, error);

    if (! options)
        return failWith (error, CommandLine::usageError);

    if (options->help)
    {
        std::cout << RenderHelp::text();
        return 0;
    }

    if (options->writeDemo != juce::File())
        return writeDemo (options->writeDemo);

    ReverbPluginAudioProcessor processor;

    if (options->listPresets)
        return listPresets (processor.getPresetManager(), options->factoryPresetsOnly);

    if (options->isBatch())
        return BatchRender::run (*options);

    // Refused before anything is read or rendered.
    if (auto problem = overwrittenInput (*options); problem.isNotEmpty())
        return failWith (problem);

    if (auto refusal = OfflineRender::configure (processor, *options); refusal.refused())
        return refusal.report();

    if (options->rendersNothing())
    {
        const auto problem = saveState (processor, options->saveStateFile);
        return problem.isEmpty() ? 0 : failWith (problem);
    }

    return renderToFile (processor, *options);
}
