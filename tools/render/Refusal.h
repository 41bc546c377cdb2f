#pragma once

#include "CommandLine.h"

#include <juce_core/juce_core.h>

/** Why velmora-render does not go on, in one line, and the exit status that says so. */
struct Refusal
{
    juce::String reason;   // empty: nothing was refused
    int exitStatus = CommandLine::failed;

    bool refused() const { return reason.isNotEmpty(); }
};
