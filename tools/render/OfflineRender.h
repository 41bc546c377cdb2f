#pragma once

#include "AudioFiles.h"
#include "PluginProcessor.h"
#include "Refusal.h"
#include "RenderOptions.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <chrono>
#include <functional>

/** What one render needs and does, shared by the single-file and the batch forms of
    velmora-render so a file comes out the same through either. */
namespace OfflineRender
{
    using Source = AudioFiles::Source;

    /** Restores --state, loads --preset and applies every --set, in that order. Returns nothing
        refused, or the one-line reason one of them was. */
    Refusal configure (vlm::ReverbPluginAudioProcessor& processor, const RenderOptions& options);

    /** The three crossover frequencies the parameters hold, in Hz, the lowest split first. */
    std::array<float, 3> crossovers (vlm::ReverbPluginAudioProcessor& processor);

    /** One line for crossovers that the audio path cannot take as they are (out of order, too
        close together, or above what `sampleRate` allows), naming them and the splits the sound
        uses instead; empty when it takes them as they are. */
    juce::String crossoverNote (const std::array<float, 3>& given, double sampleRate);

    /** Runs the processor over the input plus the tail. Mono input feeds both channels.
        `afterBlock` is told the frames done so far and the total after every block. */
    juce::AudioBuffer<float> render (vlm::ReverbPluginAudioProcessor& processor, const Source& source, int blockSize, double tailSeconds,
                                     const std::function<void (int done, int total)>& afterBlock);

    /** A progress line on stderr, redrawn in place: it shows once work has run for two seconds,
        then changes at most twice a second, so short runs print nothing. */
    class ProgressLine
    {
    public:
        void update (const juce::String& text);

        /** Prints `line` on a line of its own, above the progress line if one is showing. */
        void interrupt (const juce::String& line);

        /** Leaves the last text on its line, if anything was shown. */
        void finish (const juce::String& text);

    private:
        void draw (const juce::String& text);

        using Clock = std::chrono::steady_clock;
        Clock::time_point started = Clock::now(), lastDrawn;
        bool shown = false, everShown = false;
        int width = 0;
    };
}
