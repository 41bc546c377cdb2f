#pragma once

#include "CommandLine.h"
#include "state/PresetManager.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

/** Why velmora-render does not go on, in one line, and the exit status that says so. */
struct Refusal
{
    juce::String reason;   // empty: nothing was refused
    int exitStatus = CommandLine::failed;

    bool refused() const { return reason.isNotEmpty(); }
};

/** What velmora-render was asked to do, from its command line. */
struct RenderOptions
{
    juce::File input, output;
    bool demoInput = false;   // --demo: the built-in phrase instead of INPUT
    juce::File writeDemo;     // --write-demo FILE: only write the dry phrase
    int blockSize = 512;
    double tailSeconds = 15.0;
    juce::StringArray settings;   // "id=value", in the order given
    juce::String preset;          // --preset NAME or "Category/Name"
    juce::File stateFile;         // --state FILE: a blob saved by a host
    juce::File saveStateFile;     // --save-state FILE
    juce::File snapshotFile;      // --snapshot FILE: a PNG of the editor while the input plays
    bool listPresets = false;
    bool factoryPresetsOnly = false;   // --list-factory-presets: Init and the factory bank, no user presets
    bool help = false;

    juce::File outDir;   // --out-dir DIR: render every input of `inputs` into DIR
    juce::Array<juce::File> inputs;
    int jobs = 0;   // --jobs N: files rendered at once (0: one per core)

    bool isBatch() const { return outDir != juce::File(); }

    /** Nothing to render: only list presets or save a state. */
    bool rendersNothing() const { return input == juce::File() && ! demoInput && ! isBatch(); }
};

namespace RenderCommandLine
{
    /** Parses argv into options, or returns the one-line reason it cannot (a usage error). */
    std::optional<RenderOptions> parse (const juce::StringArray& args, juce::String& error);

    /** Sets "id=value" (value in the parameter's own unit) on the processor's parameters.
        Returns an empty string, or the one-line reason the setting was refused. */
    juce::String applySetting (juce::AudioProcessor& processor, const juce::String& setting);

    /** Loads the preset called `name` ("Name" or "Category/Name"; the first match in list order).
        Refuses a name no preset has (a usage error) with the nearest names, and a preset that
        cannot be read. */
    Refusal loadPreset (vlm::PresetManager& presets, const juce::String& name);

    juce::String helpText();
}
