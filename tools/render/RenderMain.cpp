// velmora-render: offline rendering through the plug-in's own processor.

#include "AudioFiles.h"
#include "BatchRender.h"
#include "DemoSignal.h"
#include "FileWrite.h"
#include "OfflineRender.h"
#include "PluginEditor.h"
#include "PluginProcessor.h"
#include "PresetByName.h"
#include "Refusal.h"
#include "RenderHelp.h"
#include "RenderOptions.h"

#include <juce_events/juce_events.h>

#include <iostream>

using namespace vlm;

namespace
{
    constexpr double demoSampleRate = 48000.0;

    int failWith (const juce::String& message, int exitStatus = CommandLine::failed)
    {
        std::cerr << "velmora-render: " << message << std::endl;
        return exitStatus;
    }

    int failWith (const Refusal& refusal)
    {
        return failWith (refusal.reason, refusal.exitStatus);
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

    /** Paints the editor, as its timer would keep it, while audio runs; takes the picture when the
        input has played. */
    struct Snapshot
    {
        Snapshot (ReverbPluginAudioProcessor& p, juce::File f, int takeAtSample) : editor (p), file (std::move (f)), takeAt (takeAtSample)
        {}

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
            return FileWrite::throughTemporary (file,
                                                [&image] (juce::OutputStream& stream) {
                return juce::PNGImageFormat().writeImageToStream (image, stream) ? juce::Result::ok()
                                                                                 : juce::Result::fail ("the PNG encoder failed");
            });
        }

        ReverbPluginAudioProcessorEditor editor;
        juce::File file;
        int takeAt, nextTick = 0;
        bool taken = false;
        juce::String problem;
    };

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
        return failWith (error, CommandLine::usageError);

    if (options->help)
    {
        std::cout << RenderHelp::text();
        return 0;
    }

    if (options->writeDemo != juce::File())
    {
        if (auto problem = writeOutput (options->writeDemo, DemoSignal::generate (demoSampleRate), demoSampleRate); problem.isNotEmpty())
            return failWith (problem);

        std::cout << "wrote " << options->writeDemo.getFullPathName() << std::endl;
        return 0;
    }

    ReverbPluginAudioProcessor processor;
    auto& presets = processor.getPresetManager();

    if (options->listPresets)
    {
        for (const auto& entry : presets.entries)
            if (! options->factoryPresetsOnly || entry.isFactory || entry.isInit)
                std::cout << PresetByName::fullName (entry) << std::endl;
        return 0;
    }

    if (options->isBatch())
        return BatchRender::run (*options);

    // Refused before anything is read or rendered.
    if (auto problem = overwrittenInput (*options); problem.isNotEmpty())
        return failWith (problem);

    if (auto refusal = OfflineRender::configure (processor, *options); refusal.refused())
        return failWith (refusal);

    auto saveState = [&]() -> juce::String
    {
        if (options->saveStateFile == juce::File())
            return {};

        juce::MemoryBlock state;
        processor.getStateInformation (state);
        const auto writeState = [&state] (juce::OutputStream& stream)
        {
            // A write that falls short is seen by throughTemporary, and its reason with it.
            stream.write (state.getData(), state.getSize());
            return juce::Result::ok();
        };

        if (auto problem = FileWrite::throughTemporary (options->saveStateFile, writeState); problem.isNotEmpty())
            return problem;

        std::cout << "saved the state to " << options->saveStateFile.getFullPathName() << std::endl;
        return {};
    };

    if (options->rendersNothing())
    {
        const auto problem = saveState();
        return problem.isEmpty() ? 0 : failWith (problem);
    }

    std::optional<OfflineRender::Source> source;

    if (options->demoInput)
        source = OfflineRender::Source { DemoSignal::generate (demoSampleRate), demoSampleRate };
    else
        source = AudioFiles::read (options->input, error);

    if (! source)
        return failWith (error);

    if (auto note = OfflineRender::crossoverNote (OfflineRender::crossovers (processor), source->sampleRate); note.isNotEmpty())
        std::cerr << "velmora-render: " << note << std::endl;

    std::unique_ptr<Snapshot> snapshot;

    if (options->snapshotFile != juce::File())
        snapshot = std::make_unique<Snapshot> (processor, options->snapshotFile, source->audio.getNumSamples());

    OfflineRender::ProgressLine progress;
    const auto rendered = OfflineRender::render (processor, *source, options->blockSize, options->tailSeconds,
                                                 [&] (int done, int total)
                                                 {
        if (snapshot != nullptr)
            snapshot->after (done, source->sampleRate);

        progress.update ("rendering " + juce::String ((int) (100.0 * done / total)) + "%");
    });
    progress.finish ("rendering 100%");

    if (snapshot != nullptr)
    {
        if (snapshot->problem.isNotEmpty())
            return failWith (snapshot->problem);

        std::cout << "painted the editor into " << options->snapshotFile.getFullPathName() << std::endl;
    }

    if (auto problem = writeOutput (options->output, rendered, source->sampleRate); problem.isNotEmpty())
        return failWith (problem);

    if (auto problem = saveState(); problem.isNotEmpty())
        return failWith (problem);

    std::cout << "wrote " << options->output.getFullPathName() << " (" << rendered.getNumSamples() << " frames at " << source->sampleRate
              << " Hz)" << std::endl;
    return 0;
}
