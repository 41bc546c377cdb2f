#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vlm::ui
{
    /** Tells assistive technology that a control's value, or a toggle's state, changed. Each
        control says what it is itself (its createAccessibilityHandler). */
    inline void notifyValueChanged (juce::Component& c)
    {
        if (auto* handler = c.getAccessibilityHandler())
            handler->notifyAccessibilityEvent (juce::AccessibilityEvent::valueChanged);
    }
}
