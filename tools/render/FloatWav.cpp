#include "FloatWav.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
    constexpr juce::uint32 bytesPerSample = 4;
    constexpr juce::uint32 formatChunkSize = 18;   // WAVEFORMATEX
    constexpr juce::uint32 factChunkSize = 4;      // the frame count
    constexpr juce::uint32 ds64ChunkSize = 28;     // the RIFF and data sizes, the frame count, an empty table
    constexpr juce::uint64 largestSize = 0xffffffff;
}

juce::MemoryBlock FloatWav::header (int numChannels, double sampleRate, juce::uint64 frames)
{
    const auto bytesPerFrame = (juce::uint32) numChannels * bytesPerSample;
    const auto dataSize = frames * bytesPerFrame;

    // "WAVE", the format and fact chunks, the data chunk's header and its samples; an RF64 adds
    // its ds64 chunk, which holds the sizes that do not fit.
    const auto riffSize = 4 + (8 + formatChunkSize) + (8 + factChunkSize) + 8 + dataSize;
    const auto isRf64 = riffSize > largestSize;
    // A size field of a RIFF, or all ones in an RF64, whose ds64 holds the size.
    const auto sizeField = [isRf64] (juce::uint64 size) { return (int) (isRf64 ? largestSize : size); };

    juce::MemoryOutputStream out;
    const auto chunk = [&out] (const char* id, int size)
    {
        out.write (id, 4);
        out.writeInt (size);
    };

    chunk (isRf64 ? "RF64" : "RIFF", sizeField (riffSize));
    out.write ("WAVE", 4);

    if (isRf64)
    {
        chunk ("ds64", (int) ds64ChunkSize);
        out.writeInt64 ((juce::int64) (riffSize + 8 + ds64ChunkSize));
        out.writeInt64 ((juce::int64) dataSize);
        out.writeInt64 ((juce::int64) frames);
        out.writeInt (0);
    }

    chunk ("fmt ", (int) formatChunkSize);
    out.writeShort (3);   // WAVE_FORMAT_IEEE_FLOAT
    out.writeShort ((short) numChannels);
    out.writeInt ((int) sampleRate);
    out.writeInt ((int) (bytesPerFrame * sampleRate));   // bytes per second
    out.writeShort ((short) bytesPerFrame);
    out.writeShort ((short) (8 * bytesPerSample));
    out.writeShort (0);   // the size of the extension: none

    chunk ("fact", (int) factChunkSize);
    out.writeInt (frames > largestSize ? (int) largestSize : (int) frames);

    chunk ("data", sizeField (dataSize));
    return out.getMemoryBlock();
}

juce::Result FloatWav::write (juce::OutputStream& stream, const juce::AudioBuffer<float>& audio, double sampleRate)
{
    const auto channels = audio.getNumChannels();
    const auto frames = audio.getNumSamples();
    const auto cutShort = juce::Result::fail ("a write was cut short");

    const auto head = header (channels, sampleRate, (juce::uint64) frames);
    if (! stream.write (head.getData(), head.getSize()))
        return cutShort;

    // A piece at a time, each sample's bits copied, never converted.
    constexpr int framesPerPiece = 4096;
    std::vector<juce::uint32> piece ((size_t) (framesPerPiece * channels));

    for (int start = 0; start < frames; start += framesPerPiece)
    {
        const auto n = std::min (framesPerPiece, frames - start);

        for (int c = 0; c < channels; ++c)
        {
            const auto* samples = audio.getReadPointer (c, start);

            for (int i = 0; i < n; ++i)
            {
                juce::uint32 bits;
                std::memcpy (&bits, samples + i, sizeof (bits));
                piece[(size_t) (i * channels + c)] = juce::ByteOrder::swapIfBigEndian (bits);
            }
        }

        if (! stream.write (piece.data(), (size_t) (n * channels) * sizeof (juce::uint32)))
            return cutShort;
    }

    return juce::Result::ok();
}
