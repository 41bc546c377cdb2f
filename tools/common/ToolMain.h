#pragma once

#include <juce_core/juce_core.h>

/** A command-line tool's own main, given its words (the program's name left out) as the system
    spelled them: UTF-8 on Linux and macOS, the wide command line on Windows, so a file name in
    any script arrives whole. ToolMain.cpp holds the system's entry point that calls it. */
int toolMain (const juce::StringArray& args);
