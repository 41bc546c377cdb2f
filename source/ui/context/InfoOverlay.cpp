/*
 * Shows a message panel over another component. The overlay is built hidden with its CLOSE button.
 * open() stores the text, places the overlay over the parent and focuses the button. paint()
 * centres the panel and the wrapped body on the overlay, and a plain Escape runs the button's own
 * close handler.
 */
#include "ui/context/InfoOverlay.h"

#include "ui/context/OverlaySupport.h"

namespace orvanta::context
{
    InfoOverlay::InfoOverlay()
    {
        setVisible (false);
        addAndMakeVisible (closeButton);

        closeButton.onClick = [this]
        {
            giveAwayKeyboardFocus();
            setVisible (false);
        };
    }

    InfoOverlay::~InfoOverlay() = default;

    void InfoOverlay::open (juce::Component& parent, juce::String newTitle, juce::String newBody)
    {
        title = std::move (newTitle);
        body = std::move (newBody);
        detail::placeOver (*this, parent);
        toFront (false);
        closeButton.grabKeyboardFocus();
        repaint();
    }

    void InfoOverlay::paint (juce::Graphics& g)
    {
        auto& lf = detail::kitLookAndFeel (*this);
        const auto cx = getWidth() / 2;
        const auto cy = getHeight() / 2;

        // The panel is 656 by 560 and centred: on a 1000 by 800 overlay it starts at (172, 120),
        // and the title and body share the inner left edge cx - 288.
        paintOverlayPanel (g, lf, { cx - 328, cy - 280, 656, 560 }, title, { cx - 288, cy - 242, 576, 40 });

        g.setFont (lf.font (20));
        // The body wraps over at most 18 lines; text that still does not fit is squashed
        // horizontally, because the minimum scale is 0.
        g.drawFittedText (body, juce::Rectangle<int> (cx - 288, cy - 180, 576, 356), juce::Justification::topLeft, 18, 0.0f);
    }

    bool InfoOverlay::keyPressed (const juce::KeyPress& key)
    {
        if (! detail::isPlainEscape (key))
            return false;

        // Escape goes through the button's handler, so both ways of closing release focus and hide
        // in the same order.
        closeButton.onClick();
        return true;
    }

    void InfoOverlay::resized()
    {
        const auto cx = getWidth() / 2;
        const auto cy = getHeight() / 2;
        // The button's right edge, cx + 288, lines up with the right edge of the title and body
        // areas.
        closeButton.setBounds (cx + 144, cy + 204, 144, 56);
    }
}
