#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vlm::ui
{
    /** The surface's three embedded Space Grotesk faces and the fonts made from them. */
    struct Fonts
    {
        struct Faces
        {
            juce::Typeface::Ptr medium, bold, regular;
        };

        /** The process-wide faces, created from the embedded files on first use. A face that
            fails to load stays null and its fonts fall back to the framework's default. */
        static const Faces& faces();

        /** The typeface at a height in reference units, normal spacing. */
        static juce::Font make (const juce::Typeface::Ptr& typeface, float height);

        /** A copy of a font with extra kerning t (0 is normal spacing). */
        static juce::Font tracked (const juce::Font& font, float t);
    };
}
