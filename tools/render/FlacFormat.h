#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace vlm
{
    /** The framework's FLAC format, or null in a build without libFLAC. The renderer is the only
        binary that reads or writes FLAC, so the codec is compiled here and not into the shared
        code: the plug-ins and the Standalone do not link libFLAC. */
    std::unique_ptr<juce::AudioFormat> makeFlacFormat();
}
