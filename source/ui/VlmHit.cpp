/*
 * Implements the invisible click area. The pointer handlers track `pressed` through setPressed,
 * which calls onPressedChange or else repaints the parent, and a release inside the bounds runs
 * onClick. Hovering refreshes the hint with refreshHint before sending hintText, and leaving
 * clears both the hint and the pressed state. An accessibility handler exposes the same area as a
 * button, or as a toggle when isOn is set, and its action follows the same click path as the
 * mouse.
 */
#include "ui/VlmHit.h"
#include "ui/VlmAccessibility.h"

namespace vlm::ui
{
    namespace
    {
        /** A key: a button that presses, or a toggle that says whether it is on. */
        class HitHandler : public juce::AccessibilityHandler
        {
        public:
            // The role and the action are chosen when the handler is created, from whether isOn is
            // set at that moment.
            explicit HitHandler (Hit& h) :
                juce::AccessibilityHandler (h, h.isOn ? juce::AccessibilityRole::toggleButton : juce::AccessibilityRole::button,
                                            juce::AccessibilityActions().addAction (h.isOn ? juce::AccessibilityActionType::toggle
                                                                                           : juce::AccessibilityActionType::press,
                                                                                    [&h]
                                                                                    {
                // Runs the same click and toggle announcement as a mouse release inside the area.
                if (h.onClick)
                    h.onClick();
                if (h.isOn)
                    notifyValueChanged (h);
                                            })),
            hit (h)
            {}

            // Keys without a title of their own are named by their hint's key word.
            juce::String getTitle() const override
            {
                if (hit.getTitle().isNotEmpty())
                    return hit.getTitle();

                // For the hint "SAVE  -  store this setting" the title is SAVE; a hint with no
                // double space is used whole.
                return hit.hintText.upToFirstOccurrenceOf ("  ", false, false);
            }

            juce::String getHelp() const override { return hit.hintText; }

            juce::AccessibleState getCurrentState() const override
            {
                auto state = juce::AccessibilityHandler::getCurrentState();

                if (! hit.isOn)
                    return state;

                state = state.withCheckable();
                // Only keys with isOn are checkable, and they report checked while it returns
                // true.
                return hit.isOn() ? state.withChecked() : state;
            }

        private:
            Hit& hit;
        };
    }

    Hit::Hit()
    {
        setAccessible (true);
    }

    void Hit::setPressed (bool isPressed)
    {
        // An unchanged state returns early, so a repeated press or exit causes no redraw.
        if (pressed == isPressed)
            return;

        pressed = isPressed;

        if (onPressedChange)
            onPressedChange();
        else if (auto* parent = getParentComponent())
            parent->repaint();
    }

    void Hit::mouseEnter (const juce::MouseEvent&)
    {
        if (refreshHint)
            refreshHint();

        sendHint (hintText);
    }

    void Hit::mouseExit (const juce::MouseEvent&)
    {
        // Leaving while the key is held drops the pressed look, and the later release outside it
        // does not click.
        setPressed (false);
        sendHint ({});
    }

    void Hit::mouseDown (const juce::MouseEvent&)
    {
        setPressed (true);
    }

    void Hit::mouseUp (const juce::MouseEvent& e)
    {
        setPressed (false);

        // Releasing outside the area cancels the click, as on any button.
        const auto p = e.position;
        // Positions are local. The right and bottom edges are exclusive, so x equal to the width
        // counts as outside.
        const auto inside = p.x >= 0.0f && p.y >= 0.0f && p.x < (float) getWidth() && p.y < (float) getHeight();

        if (onClick && inside)
        {
            onClick();

            if (isOn)
                notifyValueChanged (*this);
        }
    }

    void Hit::mouseDoubleClick (const juce::MouseEvent&)
    {
        if (onDoubleClick)
            onDoubleClick();
    }

    std::unique_ptr<juce::AccessibilityHandler> Hit::createAccessibilityHandler()
    {
        return std::make_unique<HitHandler> (*this);
    }
}
