#pragma once

#include <juce_core/juce_core.h>

#include <optional>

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
}
