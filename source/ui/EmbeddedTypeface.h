#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vlm
{
    /** A typeface from font data compiled into the plug-in, named by the family and style the font
        itself gives (its typographic names, such as "Space Grotesk" and "Bold") and drawn at the
        size its line metrics give, on every system. Fonts made from a typeface carry its names,
        and the framework finds a typeface again by them. JUCE 7's Windows typefaces made from
        memory take the font's full name ("Space Grotesk Bold") and no style, and GDI sizes them by
        the font's Windows line height (for Space Grotesk 13 % taller than the one FreeType and
        CoreText size by), so there the lettering would come out smaller than laid out; there the
        typeface draws the system's glyphs under the font's names, at the others' size. Null when
        the data is no font. */
    juce::Typeface::Ptr embeddedTypeface (const void* data, size_t size);
}
