#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vlm
{
    /** A font of an embedded typeface at a height (JUCE font-height units) with extra kerning
        (tracking, 0 = normal spacing). JUCE 8 builds fonts from FontOptions, JUCE 7 has none; this is
        the one place that knows. A null typeface gives the framework's default face. */
    inline juce::Font fontFromTypeface (const juce::Typeface::Ptr& typeface, float height, float tracking = 0.0f)
    {
#if JUCE_MAJOR_VERSION >= 8
        auto options = typeface != nullptr ? juce::FontOptions (typeface) : juce::FontOptions();
        return juce::Font (options.withHeight (height).withKerningFactor (tracking));
#else
        // Font (Typeface::Ptr) reads the typeface's name, so a null one must not reach it.
        juce::Font font = typeface != nullptr ? juce::Font (typeface) : juce::Font();
        font.setHeight (height);
        font.setExtraKerningFactor (tracking);
        return font;
#endif
    }

    /** The width of a single line of text in a font, unrounded. */
    inline float textWidth (const juce::Font& font, const juce::String& text)
    {
#if JUCE_MAJOR_VERSION >= 8
        return juce::GlyphArrangement::getStringWidth (font, text);
#else
        return font.getStringWidthFloat (text);
#endif
    }
}
