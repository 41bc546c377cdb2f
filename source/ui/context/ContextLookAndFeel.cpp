/*
 * Supplies the overlay kit's dark look. Two free helpers draw the shared panel. A LookAndFeel_V4
 * subclass loads three images and one typeface from embedded assets once, at construction, and
 * reuses them for scroll bars, text buttons, alert boxes, text editors and popup menus. Bordered
 * surfaces go through nineSlice, so the panel image backs overlays, menus and alert boxes while
 * the two button images back button backgrounds. Every font comes from font(), so only the size
 * differs per call. The colour ids set in the constructor cover parts JUCE paints itself, while
 * the overrides hard-code their own fills.
 */
#include "ui/context/ContextLookAndFeel.h"

#include "ui/EmbeddedTypeface.h"
#include "ui/TypefaceFont.h"

#include <OrvantaContextAssets.h>

#include <algorithm>

namespace orvanta::context
{
    namespace
    {
        // Looks up an embedded asset by name; a null pointer from the lookup yields an invalid
        // image, which nineSlice then skips without drawing.
        juce::Image loadImage (const char* resourceName)
        {
            int size = 0;
            const auto* data = OrvantaContextAssets::getNamedResource (resourceName, size);
            return data != nullptr ? juce::ImageFileFormat::loadFrom (data, (size_t) size) : juce::Image();
        }

        // Builds the kit typeface from its embedded font bytes, looked up the same way as the
        // images.
        juce::Typeface::Ptr loadTypeface (const char* resourceName)
        {
            int size = 0;
            const auto* data = OrvantaContextAssets::getNamedResource (resourceName, size);
            return vlm::embeddedTypeface (data, (size_t) size);
        }
    }

    void paintOverlayPanel (juce::Graphics& g, const LookAndFeel& lf, juce::Rectangle<int> panel, const juce::String& title,
                            juce::Rectangle<int> titleArea)
    {
        // Dims everything the overlay covers; the panel must be drawn after this fill, or the fill
        // would darken it too.
        g.fillAll (juce::Colours::black.withAlpha ((juce::uint8) 0x8c));
        // Inset 12 matches the popup menu and alert box panels, so all panel corners keep one
        // size.
        nineSlice (g, lf.panelImage, panel, 12);

        g.setColour (lf.ink);
        g.setFont (lf.font (24));
        g.drawText (title, titleArea, juce::Justification::centredLeft, true);
    }

    void nineSlice (juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> area, int inset)
    {
        if (! image.isValid() || area.getWidth() <= 0 || area.getHeight() <= 0)
            return;

        // Opacity and resampling changes stay inside this call; the saved state restores the
        // caller's settings when it goes out of scope.
        const juce::Graphics::ScopedSaveState saved (g);
        g.setOpacity (1.0f);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

        // Corner size c is clamped to half the area so opposite corners never overlap, and source
        // corners are twice c. Example: inset 12 into a 100x20 area gives c = min(12, 50, 10) =
        // 10, so destination corners are 10 px and source corners 20 px.
        const auto c = std::min ({ inset, area.getWidth() / 2, area.getHeight() / 2 });
        const auto sc = 2 * c;
        // Four edges per axis give three spans each: corner, stretched middle, corner, with the
        // image's middle running from sc to its size minus sc.
        const int dx[] = { area.getX(), area.getX() + c, area.getRight() - c, area.getRight() };
        const int dy[] = { area.getY(), area.getY() + c, area.getBottom() - c, area.getBottom() };
        const int sx[] = { 0, sc, image.getWidth() - sc, image.getWidth() };
        const int sy[] = { 0, sc, image.getHeight() - sc, image.getHeight() };

        // Each of the nine cells maps span col/row of the source onto the same span of the
        // destination.
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                g.drawImage (image, dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row], sx[col], sy[row], sx[col + 1] - sx[col],
                             sy[row + 1] - sy[row]);
    }

    // The images and typeface load once here; ink and dim are declared before them and are already
    // set when the body runs.
    LookAndFeel::LookAndFeel() :
        panelImage (loadImage ("context_png")), buttonUpImage (loadImage ("context_button_up_png")),
        buttonDownImage (loadImage ("context_button_down_png")), typeface (loadTypeface ("SpaceGroteskMedium_ttf"))
    {
        // These colour ids cover parts JUCE draws without the overrides below; popup and alert
        // backgrounds share one colour.
        setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff080e17));
        setColour (juce::PopupMenu::textColourId, ink);
        setColour (juce::PopupMenu::headerTextColourId, dim);
        setColour (juce::PopupMenu::highlightedBackgroundColourId, ink.withAlpha ((juce::uint8) 0x1f));
        setColour (juce::PopupMenu::highlightedTextColourId, ink);
        // Matches the fill in fillTextEditorBackground, which hard-codes the same value, so both
        // must change together.
        setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff101820));
        setColour (juce::TextEditor::textColourId, ink);
        setColour (juce::TextEditor::highlightColourId, ink.withAlpha ((juce::uint8) 0x47));
        setColour (juce::TextEditor::highlightedTextColourId, ink);
        setColour (juce::CaretComponent::caretColourId, ink);
        setColour (juce::AlertWindow::textColourId, ink);
        setColour (juce::AlertWindow::backgroundColourId, juce::Colour (0xff080e17));
        setColour (juce::TextButton::textColourOffId, ink);
        setColour (juce::TextButton::textColourOnId, ink);
        setColour (juce::ListBox::backgroundColourId, juce::Colour (0xff0b1119));
        setColour (juce::ListBox::textColourId, ink);
        setColour (juce::Label::textColourId, ink);
    }

    LookAndFeel::~LookAndFeel() = default;

    // Returns a new Font by value on each call, all built on the one shared typeface.
    juce::Font LookAndFeel::font (float height) const
    {
        return vlm::fontFromTypeface (typeface, height);
    }

    void LookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar&, int x, int y, int width, int height, bool isScrollbarVertical,
                                     int thumbStartPosition, int thumbSize, bool, bool)
    {
        // The track fills the whole bar; the mouse-over and mouse-down flags are ignored, so the
        // thumb looks the same in every state.
        g.setColour (juce::Colour (0xff0b1118));
        g.fillRoundedRectangle (juce::Rectangle<int> (x, y, width, height).toFloat(), 3.0f);

        // The thumb is inset 3 px across the bar's thickness and runs along it from
        // thumbStartPosition for thumbSize; a 12 px wide vertical bar at x 0 gets a 6 px thumb at
        // x 3.
        const auto thumb = isScrollbarVertical ? juce::Rectangle<int> (x + 3, thumbStartPosition, width - 6, thumbSize)
                                               : juce::Rectangle<int> (thumbStartPosition, y + 3, thumbSize, height - 6);
        g.setColour (dim.withAlpha ((juce::uint8) 0xb2));
        g.fillRoundedRectangle (thumb.toFloat(), 3.0f);
    }

    void LookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool, bool shouldDrawButtonAsDown)
    {
        // The passed colour and highlight flag are ignored; only the down state picks the image,
        // nine-sliced with a 16 px inset over the whole button.
        nineSlice (g, shouldDrawButtonAsDown ? buttonDownImage : buttonUpImage, button.getLocalBounds(), 16);
    }

    // Reports 18 units for layout, while drawButtonText draws at 19 units.
    juce::Font LookAndFeel::getTextButtonFont (juce::TextButton&, int)
    {
        return font (18.0f);
    }

    void LookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool shouldDrawButtonAsDown)
    {
        // Underlined, not restyled: a style change would drop the embedded typeface.
        auto caption = font (19.0f);
        caption.setUnderline (button.hasKeyboardFocus (true));
        g.setFont (caption);
        // Disabled buttons draw their caption in a faded dim colour instead of ink.
        g.setColour (button.isEnabled() ? ink : dim.withAlpha ((juce::uint8) 0x8c));

        // The caption sinks one unit with the key.
        const auto y = shouldDrawButtonAsDown ? 7 : 6;
        // Text sits in a rectangle inset 12 px at each side and 6 px top and bottom, clamped at
        // zero; a 248x56 button gives (12, 6, 224, 44) up and (12, 7, 224, 44) down.
        g.drawText (button.getButtonText(),
                    juce::Rectangle<int> (12, y, std::max (0, button.getWidth() - 24), std::max (0, button.getHeight() - 12)),
                    juce::Justification::centred, true);
    }

    void LookAndFeel::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea,
                                    juce::TextLayout& textLayout)
    {
        // The panel image replaces the stock background and outline, no icon is drawn, and only
        // the laid-out text goes on top.
        nineSlice (g, panelImage, alert.getLocalBounds(), 12);
        textLayout.draw (g, textArea.toFloat());
    }

    // Alert fonts reuse the overlay sizes: 24 units for titles, 18 for message and other text.
    juce::Font LookAndFeel::getAlertWindowTitleFont()
    {
        return font (24.0f);
    }
    juce::Font LookAndFeel::getAlertWindowMessageFont()
    {
        return font (18.0f);
    }
    juce::Font LookAndFeel::getAlertWindowFont()
    {
        return font (18.0f);
    }

    // The 4 px corner radius is shared with drawTextEditorOutline.
    void LookAndFeel::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor&)
    {
        g.setColour (juce::Colour (0xff101820));
        g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, 4.0f);
    }

    void LookAndFeel::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
    {
        // The outline is ink while the editor or a child has focus and faded dim otherwise; the
        // half-pixel offset and 1 px shrink keep the 1 px stroke inside the bounds.
        g.setColour (editor.hasKeyboardFocus (true) ? ink : dim.withAlpha ((juce::uint8) 0x73));
        g.drawRoundedRectangle (0.5f, 0.5f, (float) width - 1.0f, (float) height - 1.0f, 4.0f, 1.0f);
    }

    void LookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
    {
        // The 12 px inset equals getPopupMenuBorderSize, so the panel's corners fill the menu
        // border.
        nineSlice (g, panelImage, { 0, 0, width, height }, 12);
    }

    // Both background entry points draw the same panel; the options are not used.
    void LookAndFeel::drawPopupMenuBackgroundWithOptions (juce::Graphics& g, int width, int height, const juce::PopupMenu::Options&)
    {
        drawPopupMenuBackground (g, width, height);
    }

    void LookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                                         bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text, const juce::String&,
                                         const juce::Drawable*, const juce::Colour*)
    {
        if (isSeparator)
        {
            const auto left = area.getX() + 12;
            const auto right = area.getRight() - 12;

            if (right > left)
            {
                g.setColour (dim.withAlpha ((juce::uint8) 0x40));
                g.fillRect (left, area.getY() + area.getHeight() / 2, right - left, 1);
            }
            return;
        }

        // r is the highlight rectangle, 10 px in from the sides and 3 px from top and bottom,
        // clamped so a tiny row gives an empty rectangle, not negative sizes.
        const juce::Rectangle<int> r (area.getX() + 10, area.getY() + 3, std::max (0, area.getWidth() - 20),
                                      std::max (0, area.getHeight() - 6));

        // Disabled items never get the highlight fill, even while highlighted.
        if (isHighlighted && isActive)
        {
            g.setColour (ink.withAlpha ((juce::uint8) 0x1f));
            g.fillRoundedRectangle (r.toFloat(), 4.0f);
        }

        // A second line, after the first newline, is a smaller caption under the item.
        const auto newline = text.indexOfChar ('\n');
        const auto firstLine = newline >= 0 ? text.substring (0, newline) : text;

        g.setColour (isActive ? ink : dim);
        g.setFont (font (18.0f));
        // The first line leaves a 34 px gutter at the left for the tick dot and sits in a 26 px
        // band starting 5 px down, which fits the 38 px single-line height.
        g.drawText (firstLine, area.getX() + 34, area.getY() + 5, std::max (0, r.getWidth() - 48), 26, juce::Justification::centredLeft,
                    true);

        if (newline >= 0)
        {
            g.setColour (dim);
            g.setFont (font (16.0f));
            // The caption starts right under the first line's band and may wrap to two lines
            // within 38 px, filling the 74 px height that getIdealPopupMenuItemSize gives two-line
            // items.
            g.drawFittedText (text.substring (newline + 1), area.getX() + 34, area.getY() + 31, std::max (0, r.getWidth() - 42), 38,
                              juce::Justification::topLeft, 2);
        }

        // A tick is a 6 px dot inside the 34 px gutter, left of the text.
        if (isTicked)
        {
            g.setColour (ink);
            g.fillEllipse ((float) area.getX() + 16.0f, (float) area.getY() + 14.0f, 6.0f, 6.0f);
        }

        if (hasSubMenu)
        {
            // The chevron is a 6x8 px arrow centred 8 px in from r's right edge.
            const auto ax = (float) (r.getRight() - 8);
            const auto cy = (float) (r.getY() + r.getHeight() / 2);
            juce::Path chevron;
            chevron.startNewSubPath (ax - 3.0f, cy - 4.0f);
            chevron.lineTo (ax + 3.0f, cy);
            chevron.lineTo (ax - 3.0f, cy + 4.0f);
            g.setColour (ink);
            g.strokePath (chevron, juce::PathStrokeType (1.4f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
        }
    }

    void LookAndFeel::drawPopupMenuItemWithOptions (juce::Graphics& g, const juce::Rectangle<int>& area, bool isHighlighted,
                                                    const juce::PopupMenu::Item& item, const juce::PopupMenu::Options&)
    {
        // The item's shortcut text, icon and colour are not passed on, so none of them is drawn.
        drawPopupMenuItem (g, area, item.isSeparator, item.isEnabled, isHighlighted, item.isTicked, item.subMenu != nullptr, item.text, {},
                           nullptr, nullptr);
    }

    void LookAndFeel::drawPopupMenuSectionHeaderWithOptions (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                             const juce::String& sectionName, const juce::PopupMenu::Options&)
    {
        // Section headers use dim at 16 units with 24 px margins on both sides.
        g.setColour (dim);
        g.setFont (font (16.0f));
        g.drawText (sectionName, area.getX() + 24, area.getY(), std::max (0, area.getWidth() - 48), std::max (0, area.getHeight()),
                    juce::Justification::centredLeft, true);
    }

    juce::Font LookAndFeel::getPopupMenuFont()
    {
        return font (18.0f);
    }

    // Width is the first line's width at 18 units plus 80 px, but at least 340 for one-line items
    // and 580 for items with a caption; a 150 px label gives max(340, 230) = 340. Height is 12 for
    // separators, 74 with a caption and 38 otherwise.
    void LookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int, int& idealWidth, int& idealHeight)
    {
        const auto newline = text.indexOfChar ('\n');
        const auto firstLine = newline >= 0 ? text.substring (0, newline) : text;
        const auto minimum = newline >= 0 ? 580 : 340;

        idealWidth = std::max (minimum, juce::roundToInt (vlm::textWidth (font (18.0f), firstLine)) + 80);
        idealHeight = isSeparator ? 12 : (newline >= 0 ? 74 : 38);
    }

    void LookAndFeel::getIdealPopupMenuItemSizeWithOptions (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                                            int& idealWidth, int& idealHeight, const juce::PopupMenu::Options&)
    {
        // The standard item height and the options play no part in the size.
        getIdealPopupMenuItemSize (text, isSeparator, standardMenuItemHeight, idealWidth, idealHeight);
    }

    // Asks for no window style flags, such as a drop shadow, on the menu window.
    int LookAndFeel::getMenuWindowFlags()
    {
        return 0;
    }

    int LookAndFeel::getPopupMenuBorderSize()
    {
        return 12;
    }
}
