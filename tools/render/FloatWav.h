#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** 32-bit float WAV files as velmora-render writes them, in the form the format asks of every
    format but integer PCM: the format chunk with its extension's size (the 18-byte WAVEFORMATEX,
    format 3, IEEE float, no extension) and a fact chunk holding the frame count. The framework's
    writer leaves the size out (the 16 bytes of PCM), which sox warns of as "wave header missing
    extended part of fmt chunk"; sox warns of its extensible form too, once the subformat is float.
    Past what a RIFF size can count (4 GiB) the file is an RF64. */
namespace FloatWav
{
    /** Everything before the samples of `frames` frames of `numChannels` channels. */
    juce::MemoryBlock header (int numChannels, double sampleRate, juce::uint64 frames);

    /** The header, then the samples interleaved, each with its bits as they are (little-endian). */
    juce::Result write (juce::OutputStream& stream, const juce::AudioBuffer<float>& audio, double sampleRate);
}
