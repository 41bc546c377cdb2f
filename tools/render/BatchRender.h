#pragma once

#include "RenderOptions.h"

#include <vector>

/** velmora-render --out-dir DIR [--jobs N] [options] INPUT...: every input through the same
    settings, several at a time, each into DIR under its own name. */
namespace BatchRender
{
    struct Job
    {
        juce::File input, output;
    };

    /** Names each input's output (DIR/<input's name>.wav), or returns the one-line reason the
        batch is refused: two inputs that would share an output, or an output that is an input or
        the state file the settings come from. */
    juce::String plan (const juce::Array<juce::File>& inputs, const juce::File& outDir, const juce::File& stateFile,
                       std::vector<Job>& jobs);

    /** Renders the batch; returns the process's exit status (non-zero if any file failed). */
    int run (const RenderOptions& options);
}
