#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <optional>

/** The audio files velmora-render reads and writes: an input is taken whole or refused, and an
    output is written in the format its name asks for, or not at all. */
namespace AudioFiles
{
    struct Source
    {
        juce::AudioBuffer<float> audio;
        double sampleRate = 0.0;
    };

    /** Reads a mono or stereo WAV, AIFF or FLAC file whole, or says in one line why it cannot: a
        header that cannot be parsed, or one that promises more audio than the file holds. A WAV
        whose data size was never filled in (written as a stream: 0 or 0xFFFFFFFF) is read to the
        end of the file. */
    std::optional<Source> read (const juce::File& file, juce::String& error);

    /** Empty when `file`'s extension names a format velmora-render writes (.wav as 32-bit float;
        .aiff, .aif and .flac as 24-bit integers), or the one-line reason it does not. */
    juce::String checkOutputName (const juce::File& file);

    struct Written
    {
        juce::String error;     // empty when the file was written
        juce::String warning;   // how many samples clipped and their peak, for an integer format
    };

    /** Writes `audio` in the format `file`'s extension names, through a temporary file so a failed
        write leaves nothing behind. An integer format clips samples beyond full scale: the file is
        still written, and `warning` says how many clipped and how far. */
    Written write (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate);
}
