#pragma once

#include "CommandLine.h"

#include <juce_core/juce_core.h>

#include <iostream>

/** Why velmora-render does not go on, in one line, and the exit status that says so. */
struct Refusal
{
    juce::String reason;   // empty: nothing was refused
    int exitStatus = CommandLine::failed;

    bool refused() const { return reason.isNotEmpty(); }

    /** Says the reason on stderr, on a line of its own, and returns the exit status. */
    int report() const
    {
        std::cerr << "velmora-render: " << reason << std::endl;
        return exitStatus;
    }
};
