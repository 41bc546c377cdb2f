#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>
#include <optional>

namespace vlm
{
    /** The framework's FLAC format, or null in a build without libFLAC. The renderer is the only
        binary that reads or writes FLAC, so the codec is compiled here and not into the shared
        code: the plug-ins and the Standalone do not link libFLAC. */
    std::unique_ptr<juce::AudioFormat> makeFlacFormat();

    /** What a FLAC file really decodes to: the framework's reader fills a file cut short with
        silence without a word. */
    struct FlacDecoding
    {
        juce::int64 frames = 0;         // the frames that decode; a frame that does not is left out
        bool matchesSignature = true;   // the audio's MD5 is the one the encoder stored (if it stored one)
    };

    /** Decodes `file` whole with libFLAC; nothing in a build without it, or where it cannot open
        the file. */
    std::optional<FlacDecoding> decodeFlac (const juce::File& file);
}
