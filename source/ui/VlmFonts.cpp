/*
 * Loads the surface's embedded typefaces and makes fonts from them. faces() builds all three faces
 * once, on first call, from named binary resources, and make and tracked wrap a face at a given
 * height, optionally with extra kerning.
 */
#include "ui/VlmFonts.h"

#include "ui/EmbeddedTypeface.h"
#include "ui/TypefaceFont.h"

#include <BinaryData.h>

namespace vlm::ui
{
    namespace
    {
        juce::Typeface::Ptr loadFace (const char* resourceName)
        {
            int size = 0;
            // getNamedResource writes the resource's byte count into size; both go to
            // embeddedTypeface.
            const auto* data = BinaryData::getNamedResource (resourceName, size);
            return embeddedTypeface (data, (size_t) size);
        }
    }

    const Fonts::Faces& Fonts::faces()
    {
        // A function-local static, so the faces are loaded once, in the order medium, bold,
        // regular, and shared by every caller.
        static const Faces shared { loadFace ("SpaceGroteskMedium_ttf"), loadFace ("SpaceGroteskBold_ttf"),
                                    loadFace ("SpaceGroteskRegular_ttf") };
        return shared;
    }

    juce::Font Fonts::make (const juce::Typeface::Ptr& typeface, float height)
    {
        return fontFromTypeface (typeface, height);
    }

    juce::Font Fonts::tracked (const juce::Font& font, float t)
    {
        // Keeps the font's typeface and height and replaces only its kerning.
        return fontFromTypeface (font.getTypefacePtr(), font.getHeight(), t);
    }
}
