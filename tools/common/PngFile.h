#pragma once

#include "FileWrite.h"

#include <juce_graphics/juce_graphics.h>

/** A picture a tool paints, written as a PNG file whole or not at all. */
namespace PngFile
{
    /** Writes `image` to `file`; returns the one-line reason it could not, or nothing. */
    inline juce::String write (const juce::File& file, const juce::Image& image)
    {
        return FileWrite::throughTemporary (file,
                                            [&image] (juce::OutputStream& stream) {
            return juce::PNGImageFormat().writeImageToStream (image, stream) ? juce::Result::ok()
                                                                             : juce::Result::fail ("the PNG encoder failed");
        });
    }
}
