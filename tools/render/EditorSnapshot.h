#pragma once

#include "PluginEditor.h"
#include "PluginProcessor.h"

/** velmora-render --snapshot FILE: paints the editor, as its timer would keep it, while audio
    runs, and writes the picture as a PNG when the input has played. */
class EditorSnapshot
{
public:
    EditorSnapshot (vlm::ReverbPluginAudioProcessor& processor, juce::File file, int takeAtSample);

    /** Called after every block; `position` is the number of frames processed so far. */
    void after (int position, double sampleRate);

    /** Why the picture could not be written, or nothing. */
    const juce::String& problem() const { return writeProblem; }

private:
    vlm::ReverbPluginAudioProcessorEditor editor;
    juce::File file;
    int takeAt, nextTick = 0;
    bool taken = false;
    juce::String writeProblem;
};
