/*
 * Checks the embedded resources and the skin built from them. A table of function pointers lets
 * one loop check all three generated resource registries. Every listed name must resolve to data
 * and match its original file name, and unknown names must fail. Skin images are checked against
 * their layout placements at two pixels per unit and against a fresh decode of their resource.
 * Other tests render drawPart and nineSlice into images and inspect pixels, and pin the
 * look-and-feel's popup-menu metrics, colours and font tracking.
 */
#include <gtest/gtest.h>

#include "ui/TypefaceFont.h"
#include "ui/VlmFonts.h"
#include "ui/VlmLayout.h"
#include "ui/VlmSkin.h"
#include "ui/context/ContextLookAndFeel.h"

#include <BinaryData.h>
#include <OrvantaContextAssets.h>
#include <PresetData.h>

#include <functional>

using namespace vlm;

namespace
{
    namespace L = vlm::ui::layout;
    using Rect = juce::Rectangle<float>;

    // One generated resource namespace: its count, parallel arrays of resource names and original
    // file names, and its two lookup functions.
    struct Registry
    {
        const char* name;
        int size;
        const char** names;
        const char** files;
        const char* (*get) (const char*, int&);
        const char* (*originalName) (const char*);
    };

    // The three registries, each checked the same way through the same fields.
    const Registry registries[] {
        { "BinaryData", BinaryData::namedResourceListSize, BinaryData::namedResourceList, BinaryData::originalFilenames,
          BinaryData::getNamedResource, BinaryData::getNamedResourceOriginalFilename },
        { "OrvantaContextAssets", OrvantaContextAssets::namedResourceListSize, OrvantaContextAssets::namedResourceList,
          OrvantaContextAssets::originalFilenames, OrvantaContextAssets::getNamedResource,
          OrvantaContextAssets::getNamedResourceOriginalFilename },
        { "PresetData", PresetData::namedResourceListSize, PresetData::namedResourceList, PresetData::originalFilenames,
          PresetData::getNamedResource, PresetData::getNamedResourceOriginalFilename },
    };

    /** The generator's resource name: dots and spaces become underscores, other characters that
        cannot be part of an identifier are dropped. */
    juce::String resourceNameOf (const juce::String& file)
    {
        // "Space Grotesk-Bold.ttf" becomes "Space_GroteskBold_ttf": the space and the dot turn
        // into underscores and the hyphen is dropped.
        juce::String name;
        for (auto c : file)
            if (c == '.' || c == ' ')
                name << '_';
            else if (juce::CharacterFunctions::isLetterOrDigit (c) || c == '_')
                name << c;
        return name;
    }

    // Looks the resource up in BinaryData only and lets ImageFileFormat pick a decoder for the
    // bytes; an unknown name or unreadable data gives an invalid Image.
    juce::Image decode (const char* resource)
    {
        int size = 0;
        const auto* data = BinaryData::getNamedResource (resource, size);
        return data != nullptr ? juce::ImageFileFormat::loadFrom (data, (size_t) size) : juce::Image();
    }
}

// For each registry, each listed name must return non-empty data. Its original file name must be
// the file at the same index, and the name itself must equal resourceNameOf that file.
TEST (SkinRegistries, EveryResourceIsFoundByItsNameAndNamedAfterItsFile)
{
    for (const auto& registry : registries)
    {
        SCOPED_TRACE (registry.name);
        ASSERT_GT (registry.size, 0);

        for (int i = 0; i < registry.size; ++i)
        {
            const auto* name = registry.names[i];
            // Starts at -1 so a lookup that never writes size fails the check.
            int size = -1;
            const auto* data = registry.get (name, size);
            EXPECT_NE (data, nullptr) << name;
            EXPECT_GT (size, 0) << name;
            EXPECT_STREQ (registry.originalName (name), registry.files[i]);
            EXPECT_EQ (juce::String (name), resourceNameOf (registry.files[i]));
        }

        // Unknown names, including a case change and a trailing underscore, must return null, set
        // size to zero and have no original file name.
        for (const auto* unknown : { "", "plate", "PLATE_PNG", "plate_png_", "nothing_here" })
        {
            // Starts at 123 so the zero must come from the lookup itself.
            int size = 123;
            EXPECT_EQ (registry.get (unknown, size), nullptr) << unknown;
            EXPECT_EQ (size, 0) << unknown;
            EXPECT_EQ (registry.originalName (unknown), nullptr) << unknown;
        }
    }
}

// Pins the BinaryData order. It starts with three typefaces and the plate, then eight pointer
// images, the six panel and preset buttons, eight size keys, six images for each of four bands and
// four reverb LEDs. It ends with ledSize and slotRider: 4 + 8 + 6 + 8 + 24 + 4 + 2 = 56.
TEST (SkinRegistries, BinaryDataHoldsTheTypefacesAndSkinInOrder)
{
    juce::StringArray expected { "SpaceGroteskMedium_ttf", "SpaceGroteskBold_ttf", "SpaceGroteskRegular_ttf", "plate_png" };
    // Gives pointerB0On_png and pointerB0Dim_png, then the same pair for band 1, and so on.
    for (int b = 0; b < 4; ++b)
        expected.addArray ({ "pointerB" + juce::String (b) + "On_png", "pointerB" + juce::String (b) + "Dim_png" });
    expected.addArray ({ "menuPanel_png", "save_png", "load_png", "menu_png", "presetPrev_png", "presetNext_png" });
    for (int k = 0; k < 4; ++k)
        expected.addArray ({ "sizeLatched" + juce::String (k) + "_png", "sizeDown" + juce::String (k) + "_png" });
    // Band-major order: all six parts of band 0, then all six of band 1.
    for (int b = 0; b < 4; ++b)
        for (const auto* part : { "reverbLatched", "reverbDown", "soloLatched", "soloDown", "typePrev", "typeNext" })
            expected.add (part + juce::String (b) + "_png");
    for (int b = 0; b < 4; ++b)
        expected.add ("ledReverb" + juce::String (b) + "_png");
    expected.addArray ({ "ledSize_png", "slotRider_png" });

    ASSERT_EQ (BinaryData::namedResourceListSize, 56);
    for (int i = 0; i < 56; ++i)
        EXPECT_EQ (juce::String (BinaryData::namedResourceList[i]), expected[i]) << i;

    ASSERT_EQ (OrvantaContextAssets::namedResourceListSize, 4);
    // The context registry carries its own copy of the medium typeface, listed after its three
    // images.
    const char* context[] = { "context_png", "context_button_up_png", "context_button_down_png", "SpaceGroteskMedium_ttf" };
    for (int i = 0; i < 4; ++i)
        EXPECT_STREQ (OrvantaContextAssets::namedResourceList[i], context[i]);
}

TEST (SkinRegistries, EmbeddedTypefacesLoad)
{
    // faces() is the shared set of loaded typefaces; every face must exist and report the family
    // name.
    const auto& faces = vlm::ui::Fonts::faces();
    for (const auto& face : { faces.medium, faces.bold, faces.regular })
    {
        ASSERT_NE (face, nullptr);
        EXPECT_EQ (face->getName(), "Space Grotesk");
        // The share of the line above the baseline in the font's own metrics (984 of 1276 units):
        // the lettering's size and place are the same on every system.
        EXPECT_NEAR (face->getAscent(), 984.0f / 1276.0f, 1.0e-4f);
    }
    EXPECT_EQ (faces.bold->getStyle(), "Bold");
    // The overlay look-and-feel must load its own typeface.
    EXPECT_NE (orvanta::context::LookAndFeel().typeface, nullptr);
}

// Each Skin image must exist and have its stated pixel size, equal to twice its layout placement
// rounded. It must have alpha unless it is the plate, and must match its own resource when
// decoded. Nine single images plus eleven per band give 9 + 4 x 11 = 53 rows.
TEST (SkinImages, EveryImageHasItsPixelSizeAndTwiceItsPlacement)
{
    using Member = std::function<juce::Image&(vlm::ui::Skin&)>;
    struct Row
    {
        juce::String resource;
        Member member;
        Rect placement;
        int w, h;
    };

    // Each row names a resource, a lambda returning the Skin member that should hold it, the
    // placement from the layout, and the image's width and height in pixels.
    std::vector<Row> rows { { "plate_png", [](auto& s) -> auto& { return s.plate;
}
, L::p_plate, 2400, 1760
}
, { "menuPanel_png", [](auto& s) -> auto& { return s.menuPanel;
}
, L::p_menuPanel, 562, 602
}
, { "slotRider_png", [](auto& s) -> auto& { return s.slotRider;
}
, L::p_slotRider, 148, 184
}
, { "save_png", [](auto& s) -> auto& { return s.save;
}
, L::p_save, 224, 191
}
, { "load_png", [](auto& s) -> auto& { return s.load;
}
, L::p_load, 224, 191
}
, { "menu_png", [](auto& s) -> auto& { return s.menu;
}
, L::p_menu, 224, 191
}
, { "presetPrev_png", [](auto& s) -> auto& { return s.presetPrev;
}
, L::p_presetPrev, 240, 170
}
, { "presetNext_png", [](auto& s) -> auto& { return s.presetNext;
}
, L::p_presetNext, 234, 244
}
, { "ledSize_png", [](auto& s) -> auto& { return s.ledSize;
}
, L::p_ledSize, 60, 25
}
,
}
;

// Per-band placements, indexed by band 0 to 3 to match the Skin arrays.
const Rect pointers[] = { L::p_pointerB0On, L::p_pointerB1On, L::p_pointerB2On, L::p_pointerB3On };
const Rect pointersDim[] = { L::p_pointerB0Dim, L::p_pointerB1Dim, L::p_pointerB2Dim, L::p_pointerB3Dim };
const Rect sizeLatched[] = { L::p_sizeLatched0, L::p_sizeLatched1, L::p_sizeLatched2, L::p_sizeLatched3 };
const Rect sizeDown[] = { L::p_sizeDown0, L::p_sizeDown1, L::p_sizeDown2, L::p_sizeDown3 };
// Size keys and reverb LEDs have stated pixel sizes that differ by band; the checks below still
// require each to equal twice its placement.
const int sizeLatchedPx[][2] = { { 144, 163 }, { 144, 163 }, { 144, 163 }, { 152, 163 } };
const int sizeDownPx[][2] = { { 144, 150 }, { 144, 150 }, { 144, 144 }, { 152, 144 } };
const Rect reverb[] = { L::p_reverbLatched0, L::p_reverbLatched1, L::p_reverbLatched2, L::p_reverbLatched3 };
const Rect reverbDown[] = { L::p_reverbDown0, L::p_reverbDown1, L::p_reverbDown2, L::p_reverbDown3 };
const Rect solo[] = { L::p_soloLatched0, L::p_soloLatched1, L::p_soloLatched2, L::p_soloLatched3 };
const Rect soloDown[] = { L::p_soloDown0, L::p_soloDown1, L::p_soloDown2, L::p_soloDown3 };
const Rect typePrev[] = { L::p_typePrev0, L::p_typePrev1, L::p_typePrev2, L::p_typePrev3 };
const Rect typeNext[] = { L::p_typeNext0, L::p_typeNext1, L::p_typeNext2, L::p_typeNext3 };
const Rect leds[] = { L::p_ledReverb0, L::p_ledReverb1, L::p_ledReverb2, L::p_ledReverb3 };
const int ledPx[][2] = { { 95, 173 }, { 98, 79 }, { 94, 173 }, { 62, 62 } };

// The placement's size doubled and rounded: a 45 x 12.5 placement needs 90 x 25 pixels.
const auto twice = [] (Rect r) { return std::pair { juce::roundToInt (r.getWidth() * 2), juce::roundToInt (r.getHeight() * 2) }; };
// name ("pointerB", 2, "On") gives "pointerB2On_png", and name ("sizeDown", 3) gives
// "sizeDown3_png".
const auto name = [] (const char* prefix, int i, const char* suffix = "") { return prefix + juce::String (i) + suffix + "_png"; };

for (int i = 0; i < 4; ++i)
{
    // Each lambda captures its own copy of the band index, so every row stays bound to its band
    // after the loop ends.
    const auto u = (size_t) i;
        rows.push_back ({ name ("pointerB", i, "On"), [u] (auto& s) -> auto& { return s.pointerOn[u];
}
, pointers[i], 90, 90
});
        rows.push_back ({ name ("pointerB", i, "Dim"), [u] (auto& s) -> auto& { return s.pointerDim[u];
        }
        , pointersDim[i], 90, 90
        });
        rows.push_back ({ name ("sizeLatched", i), [u] (auto& s) -> auto& { return s.sizeLatched[u];
        }
        , sizeLatched[i], sizeLatchedPx[i][0], sizeLatchedPx[i][1]
        });
        rows.push_back ({ name ("sizeDown", i), [u] (auto& s) -> auto& { return s.sizeDown[u];
        }
        , sizeDown[i], sizeDownPx[i][0], sizeDownPx[i][1]
        });
        rows.push_back ({ name ("ledReverb", i), [u] (auto& s) -> auto& { return s.ledReverb[u];
        }
        , leds[i], ledPx[i][0], ledPx[i][1]
        });
        // The band keys' pixel sizes are given only as twice their placements.
        const auto add = [&] (const char* prefix, Member m, Rect r)
        {
    // Here the stated size is computed from the placement, so for these rows both size checks
    // compare the same numbers.
    const auto [w, h] = twice (r);
    rows.push_back ({ name (prefix, i), m, r, w, h });
        };
        add (
            "reverbLatched", [u](auto& s) -> auto& { return s.reverbLatched[u]; }, reverb[i]);
        add (
            "reverbDown", [u](auto& s) -> auto& { return s.reverbDown[u]; }, reverbDown[i]);
        add (
            "soloLatched", [u](auto& s) -> auto& { return s.soloLatched[u]; }, solo[i]);
        add (
            "soloDown", [u](auto& s) -> auto& { return s.soloDown[u]; }, soloDown[i]);
        add (
            "typePrev", [u](auto& s) -> auto& { return s.typePrev[u]; }, typePrev[i]);
        add (
            "typeNext", [u](auto& s) -> auto& { return s.typeNext[u]; }, typeNext[i]);
        }

        // The count catches a part left out of the loop or a row added twice.
        ASSERT_EQ (rows.size(), 53u);
        // Skin::get returns a shared instance; the last check confirms a second call gives the
        // same object.
        auto& skin = vlm::ui::Skin::get();

        for (auto& row : rows)
        {
            SCOPED_TRACE (row.resource.toStdString());
            // A reference into the shared Skin, so the member itself is inspected.
            const auto& image = row.member (skin);
            ASSERT_TRUE (image.isValid());
            EXPECT_EQ (image.getWidth(), row.w);
            EXPECT_EQ (image.getHeight(), row.h);
            EXPECT_EQ (image.getWidth(), juce::roundToInt (row.placement.getWidth() * 2));
            EXPECT_EQ (image.getHeight(), juce::roundToInt (row.placement.getHeight() * 2));
            // The plate is opaque; everything laid over it needs its transparency.
            EXPECT_EQ (image.hasAlphaChannel(), row.resource != "plate_png");

            // The member holds the image of its own resource.
            const auto decoded = decode (row.resource.toRawUTF8());
            ASSERT_TRUE (decoded.isValid());
            // The decoded resource must match the member's size and, at its centre pixel, its
            // colour.
            EXPECT_EQ (decoded.getBounds(), image.getBounds());
            const auto probe = image.getBounds().getCentre();
            EXPECT_EQ (decoded.getPixelAt (probe.x, probe.y).getARGB(), image.getPixelAt (probe.x, probe.y).getARGB());
        }

        EXPECT_EQ (&vlm::ui::Skin::get().plate, &skin.plate);
        }

        TEST (SkinImages, OverlayKitImagesHaveTheirSizes)
        {
            const orvanta::context::LookAndFeel lf;
            EXPECT_EQ (lf.panelImage.getBounds(), juce::Rectangle<int> (0, 0, 800, 640));
            EXPECT_EQ (lf.buttonUpImage.getBounds(), juce::Rectangle<int> (0, 0, 480, 112));
            EXPECT_EQ (lf.buttonDownImage.getBounds(), juce::Rectangle<int> (0, 0, 480, 112));
        }

        namespace
        {
            /** The opaque pixels' bounds of a drawing made at two pixels per unit. */
            juce::Rectangle<int> drawnBounds (const std::function<void (juce::Graphics&)>& draw, int w = 2400, int h = 200)
            {
                // Starts fully transparent at 2400 x 200 by default, which covers 1200 x 100 units
                // at the doubled scale.
                juce::Image canvas (juce::Image::ARGB, w, h, true);
                {
                    // The Graphics context lives in this block, so drawing is finished before the
                    // pixels are read.
                    juce::Graphics g (canvas);
                    g.addTransform (juce::AffineTransform::scale (2.0f));
                    draw (g);
                }

                // The union of every pixel with alpha above 127, starting from the first one
                // found; a drawing with no such pixel returns an empty rectangle.
                juce::Rectangle<int> bounds;
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        if (canvas.getPixelAt (x, y).getAlpha() > 127)
                            bounds = bounds.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : bounds.getUnion ({ x, y, 1, 1 });
                return bounds;
            }
        }

        // drawPart places the image at its layout placement moved right by dx. A solid white image
        // of the LED's size makes every drawn pixel opaque, so the bounds show exactly where it
        // lands. Key k draws at 954.5 + 56k units, which doubles to 1909, 2021, 2133 and 2245
        // pixels, always at row 139 and 60 x 25 pixels in size.
        TEST (SkinDrawPart, PlacesTheSizeLedUnderEachKey)
        {
            const auto& led = vlm::ui::Skin::get().ledSize;
            ASSERT_TRUE (led.isValid());
            juce::Image solid (juce::Image::ARGB, led.getWidth(), led.getHeight(), true);
            solid.clear (solid.getBounds(), juce::Colours::white);

            const float expectedX[] = { 954.5f, 1010.5f, 1066.5f, 1122.5f };
            for (int k = 0; k < 4; ++k)
            {
                // dy is accepted and not used.
                const auto bounds = drawnBounds ([&] (auto& g) { vlm::ui::drawPart (g, solid, L::p_ledSize, 56.0f * (float) k, 9.0f); });
                EXPECT_EQ (bounds, juce::Rectangle<int> (juce::roundToInt (expectedX[k] * 2), 139, 60, 25)) << k;
            }

            // A null image draws nothing.
            EXPECT_TRUE (drawnBounds ([] (auto& g) { vlm::ui::drawPart (g, juce::Image(), L::p_ledSize, 0.0f, 0.0f); }).isEmpty());
        }

        // A 64 x 64 source made of nine coloured cells is drawn into a 20 x 20 area at 5, 5.
        TEST (SkinNineSlice, SmallAreaTakesHalvedCornersFromShrunkSourceCorners)
        {
            // A 64 x 64 source whose nine cells (20-pixel corners) each have their own colour.
            const juce::Colour colours[3][3] = { { juce::Colours::red, juce::Colours::green, juce::Colours::blue },
                                                 { juce::Colours::yellow, juce::Colours::cyan, juce::Colours::magenta },
                                                 { juce::Colours::white, juce::Colours::orange, juce::Colours::purple } };
            // Cell boundaries: 20-pixel corners around a 24-pixel middle.
            const int edges[] = { 0, 20, 44, 64 };
            juce::Image source (juce::Image::ARGB, 64, 64, true);
            for (int row = 0; row < 3; ++row)
                for (int col = 0; col < 3; ++col)
                    source.clear ({ edges[col], edges[row], edges[col + 1] - edges[col], edges[row + 1] - edges[row] }, colours[row][col]);

            juce::Image canvas (juce::Image::ARGB, 40, 40, true);
            {
                juce::Graphics g (canvas);
                orvanta::context::nineSlice (g, source, { 5, 5, 20, 20 }, 16);
            }

            // Corners of 10 units meet in the middle: no edge or centre cell is left, and each corner
            // holds only its own source corner (sampled away from the blended seams).
            const struct
            {
                int x0, y0, row, col;
            } quadrants[] = { { 5, 5, 0, 0 }, { 15, 5, 0, 2 }, { 5, 15, 2, 0 }, { 15, 15, 2, 2 } };
            // x and y run from the quadrant's start plus one to plus eight, so the one-pixel rims
            // of each 10 x 10 quadrant are skipped.
            for (const auto& q : quadrants)
                for (int y = q.y0 + 1; y < q.y0 + 9; ++y)
                    for (int x = q.x0 + 1; x < q.x0 + 9; ++x)
                        ASSERT_EQ (canvas.getPixelAt (x, y).getARGB(), colours[q.row][q.col].getARGB()) << x << ", " << y;

            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 40; ++x)
                {
                    // Nothing may be drawn outside the target area.
                    if (! juce::Rectangle<int> (5, 5, 20, 20).contains (x, y))
                    {
                        ASSERT_EQ (canvas.getPixelAt (x, y).getAlpha(), 0) << x << ", " << y;
                    }
                }
        }

        TEST (SkinLookAndFeel, PopupMenuMetrics)
        {
            orvanta::context::LookAndFeel lf;
            const auto longText = juce::String ("Ambient & Cinematic / Glow - Shimmer Hall with a much longer name than fits");
            const auto longWidth = juce::roundToInt (textWidth (lf.font (18.0f), longText)) + 80;
            ASSERT_GT (longWidth, 580);

            const struct
            {
                juce::String text;
                bool separator;
                int width, height;
            } rows[] = {
                { "Hall", false, 340, 38 },
                { "", true, 340, 12 },
                { "Save preset\nWrites the current settings to a file", false, 580, 74 },
                { longText, false, longWidth, 38 },
                { longText + "\nsecond line", false, longWidth, 74 },
            };

            for (const auto& row : rows)
            {
                int w = 0, h = 0;
                lf.getIdealPopupMenuItemSizeWithOptions (row.text, row.separator, 25, w, h, {});
                EXPECT_EQ (w, row.width) << row.text;
                EXPECT_EQ (h, row.height) << row.text;
            }

            EXPECT_EQ (lf.getPopupMenuBorderSize(), 12);
            EXPECT_EQ (lf.getMenuWindowFlags(), 0);
        }

        // Exact packed ARGB values; any palette change needs these numbers updated.
        TEST (SkinLookAndFeel, DerivedColours)
        {
            const orvanta::context::LookAndFeel lf;
            EXPECT_EQ (lf.dim.getARGB(), 0xffa7b4bbu);
            EXPECT_EQ (lf.findColour (juce::PopupMenu::highlightedBackgroundColourId).getARGB(), 0x1fd6e7f0u);
            EXPECT_EQ (vlm::ui::Palette::inkQuiet.getARGB(), 0x8ce3f2f7u);
        }

        // tracked must return a font with the same face and height and the given extra kerning
        // factor.
        TEST (SkinFonts, TrackingKeepsFaceAndHeight)
        {
            const auto& face = vlm::ui::Fonts::faces().medium;
            const auto font = vlm::ui::Fonts::tracked (vlm::ui::Fonts::make (face, 17.77f), 0.049f);
            EXPECT_FLOAT_EQ (font.getHeight(), 17.77f);
            EXPECT_FLOAT_EQ (font.getExtraKerningFactor(), 0.049f);
            EXPECT_EQ (font.getTypefacePtr(), face);
        }
