#include "ui/EmbeddedTypeface.h"

#include <cstring>
#include <map>

namespace vlm
{
#if JUCE_MAJOR_VERSION < 8
    namespace
    {
        /** What an OpenType font says of itself: its family and style (the typographic names, IDs
            16 and 17, where it has them, else 1 and 2, from the Windows platform's UTF-16 records),
            and the heights of its two sets of line metrics, in font units. */
        struct FontTables
        {
            juce::String family, style;
            float ascender = 0.0f, lineHeight = 0.0f;   // hhea: what FreeType and CoreText scale by
            float windowsLineHeight = 0.0f;             // OS/2 usWinAscent + usWinDescent: what GDI scales by
        };

        FontTables readTables (const void* data, size_t size)
        {
            const auto* bytes = static_cast<const juce::uint8*> (data);
            const auto u16 = [&] (size_t at) { return at + 2 <= size ? (int) juce::ByteOrder::bigEndianShort (bytes + at) : 0; };
            const auto s16 = [&] (size_t at) { return (float) (juce::int16) u16 (at); };
            const auto u32 = [&] (size_t at) -> size_t { return at + 4 <= size ? (size_t) juce::ByteOrder::bigEndianInt (bytes + at) : size; };

            std::map<std::string, size_t> tables;
            for (int i = 0, count = u16 (4); i < count; ++i)
                if (const auto entry = 12 + (size_t) i * 16; entry + 16 <= size)
                    tables[std::string (reinterpret_cast<const char*> (bytes + entry), 4)] = u32 (entry + 8);

            const auto offset = [&] (const char* tag) { return tables.count (tag) != 0 ? tables[tag] : size; };

            FontTables facts;
            const auto hhea = offset ("hhea"), os2 = offset ("OS/2");
            facts.ascender = s16 (hhea + 4);
            facts.lineHeight = s16 (hhea + 4) - s16 (hhea + 6);
            facts.windowsLineHeight = (float) (u16 (os2 + 74) + u16 (os2 + 76));

            std::map<int, juce::String> names;
            const auto table = offset ("name");
            const auto strings = table + (size_t) u16 (table + 4);

            for (int i = 0, records = u16 (table + 2); i < records; ++i)
            {
                const auto record = table + 6 + (size_t) i * 12;
                const auto platform = u16 (record), id = u16 (record + 6), length = u16 (record + 8);
                const auto start = strings + (size_t) u16 (record + 10);

                if (platform != 3 || length == 0 || start + (size_t) length > size || names.count (id) != 0)
                    continue;

                juce::String text;
                for (int c = 0; c + 1 < length; c += 2)
                    text += (juce::juce_wchar) juce::ByteOrder::bigEndianShort (bytes + start + (size_t) c);
                names[id] = text;
            }

            const auto either = [&] (int preferred, int basic) { return names.count (preferred) != 0 ? names[preferred] : names[basic]; };
            facts.family = either (16, 1);
            facts.style = either (17, 2);
            return facts;
        }

        /** The system's typeface under the font's own names, drawn `scale` times as large with the
            ascent given: every glyph, advance and kerning is the system's. */
        class AsDesignedTypeface final : public juce::Typeface
        {
        public:
            AsDesignedTypeface (juce::Typeface::Ptr face, const FontTables& tables, float glyphScale, float ascentShare)
                : juce::Typeface (tables.family, tables.style), system (std::move (face)), scale (glyphScale), ascent (ascentShare)
            {
            }

            bool isSuitableForFont (const juce::Font& font) const override { return system->isSuitableForFont (font); }
            float getAscent() const override { return ascent; }
            float getDescent() const override { return 1.0f - ascent; }
            float getHeightToPointsFactor() const override { return scale * system->getHeightToPointsFactor(); }
            float getStringWidth (const juce::String& text) override { return scale * system->getStringWidth (text); }
            bool isHinted() const override { return system->isHinted(); }

            void getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets) override
            {
                system->getGlyphPositions (text, glyphs, xOffsets);
                for (auto& x : xOffsets)
                    x *= scale;
            }

            bool getOutlineForGlyph (int glyph, juce::Path& path) override
            {
                const auto found = system->getOutlineForGlyph (glyph, path);
                path.applyTransform (juce::AffineTransform::scale (scale));
                return found;
            }

            juce::EdgeTable* getEdgeTableForGlyph (int glyph, const juce::AffineTransform& transform, float fontHeight) override
            {
                return scale == 1.0f ? system->getEdgeTableForGlyph (glyph, transform, fontHeight)
                                     : juce::Typeface::getEdgeTableForGlyph (glyph, transform, fontHeight);
            }

        private:
            juce::Typeface::Ptr system;
            float scale, ascent;
        };
    }
#endif

    juce::Typeface::Ptr embeddedTypeface (const void* data, size_t size)
    {
        auto face = data != nullptr ? juce::Typeface::createSystemTypefaceFor (data, size) : nullptr;

#if JUCE_MAJOR_VERSION < 8
        if (face == nullptr)
            return face;

        const auto tables = readTables (data, size);
        if (tables.family.isEmpty() || tables.lineHeight <= 0.0f)
            return face;

       #if JUCE_WINDOWS
        // GDI sizes a font by its Windows line height, FreeType and CoreText by its hhea one: the
        // lettering is drawn as the others draw it, at the size the surface was laid out for.
        if (tables.windowsLineHeight > 0.0f)
            return new AsDesignedTypeface (face, tables, tables.windowsLineHeight / tables.lineHeight, tables.ascender / tables.lineHeight);
       #endif

        if (face->getName() != tables.family || face->getStyle() != tables.style)
            return new AsDesignedTypeface (face, tables, 1.0f, face->getAscent());
#endif

        return face;
    }
}
