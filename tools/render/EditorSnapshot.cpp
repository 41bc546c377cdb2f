/*
 * Drives the editor from the render loop: refreshes its surface every 0.04 s of audio, and writes
 * one PNG, once, when the position first reaches takeAt, keeping any write failure for problem().
 */
#include "EditorSnapshot.h"

#include "PngFile.h"

EditorSnapshot::EditorSnapshot (vlm::ReverbPluginAudioProcessor& processor, juce::File f, int takeAtSample) :
    editor (processor), file (std::move (f)), takeAt (takeAtSample)
{}

void EditorSnapshot::after (int position, double sampleRate)
{
    if (position >= nextTick)
    {
        editor.surface.refresh();
        nextTick = position + (int) (0.04 * sampleRate);
    }

    if (! taken && position >= takeAt)
    {
        taken = true;
        writeProblem = PngFile::write (file, editor.createComponentSnapshot (editor.getLocalBounds()));
    }
}
