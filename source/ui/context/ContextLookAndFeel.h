#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orvanta::context
{
    /** Draws an image into area in nine cells: the corners at half the image's resolution (the
        images hold their corners at twice the destination resolution), the edges stretched along
        their length and the centre both ways. Corners shrink when area is smaller than twice the
        inset. A null image or an empty area draws nothing. */
    void nineSlice (juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> area, int inset);

    /** The overlay kit's dark panel style for menus, buttons, alert windows, text fields, scroll
        bars, lists and labels, drawn from its embedded images and Space Grotesk Medium. */
    class LookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        LookAndFeel();
        ~LookAndFeel() override;

        /** The kit's typeface at a height in font-height units; every font of the kit is made here. */
        juce::Font font (float height) const;

        void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height, bool isScrollbarVertical,
                            int thumbStartPosition, int thumbSize, bool isMouseOver, bool isMouseDown) override;

        void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool shouldDrawButtonAsHighlighted,
                                   bool shouldDrawButtonAsDown) override;
        juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
        void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

        void drawAlertBox (juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>& textArea, juce::TextLayout&) override;
        juce::Font getAlertWindowTitleFont() override;
        juce::Font getAlertWindowMessageFont() override;
        juce::Font getAlertWindowFont() override;

        void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
        void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;

        void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
        void drawPopupMenuBackgroundWithOptions (juce::Graphics&, int width, int height, const juce::PopupMenu::Options&) override;
        void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive, bool isHighlighted,
                                bool isTicked, bool hasSubMenu, const juce::String& text, const juce::String& shortcutKeyText,
                                const juce::Drawable* icon, const juce::Colour* textColour) override;
        void drawPopupMenuItemWithOptions (juce::Graphics&, const juce::Rectangle<int>& area, bool isHighlighted,
                                           const juce::PopupMenu::Item&, const juce::PopupMenu::Options&) override;
        void drawPopupMenuSectionHeaderWithOptions (juce::Graphics&, const juce::Rectangle<int>& area, const juce::String& sectionName,
                                                    const juce::PopupMenu::Options&) override;
        juce::Font getPopupMenuFont() override;
        void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight, int& idealWidth,
                                        int& idealHeight) override;
        void getIdealPopupMenuItemSizeWithOptions (const juce::String& text, bool isSeparator, int standardMenuItemHeight, int& idealWidth,
                                                   int& idealHeight, const juce::PopupMenu::Options&) override;
        int getMenuWindowFlags() override;
        int getPopupMenuBorderSize() override;

        const juce::Colour ink { 0xffd6e7f0 };
        const juce::Colour dim = ink.withMultipliedBrightness (0.78f);
        juce::Image panelImage;
        juce::Image buttonUpImage;
        juce::Image buttonDownImage;
        juce::Typeface::Ptr typeface;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeel)
    };

    /** What every overlay draws first: its whole area dimmed, the panel image nine-sliced into
        panel and the title in ink at 24 units, left-aligned in titleArea. */
    void paintOverlayPanel (juce::Graphics& g, const LookAndFeel& lf, juce::Rectangle<int> panel, const juce::String& title,
                            juce::Rectangle<int> titleArea);
}
