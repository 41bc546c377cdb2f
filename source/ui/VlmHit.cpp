#include "ui/VlmHit.h"
#include "ui/VlmAccessibility.h"

namespace vlm::ui
{
    Hit::Hit()
    {
        setAccessible (true);
    }

    void Hit::setPressed (bool isPressed)
    {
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
}
