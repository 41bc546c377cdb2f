#pragma once

#include <juce_core/juce_core.h>

/** velmora-render --help: every form of the command line, every option, and the band parameters'
    IDs with the values they take, made from the parameter table. */
namespace RenderHelp
{
    juce::String text();
}
