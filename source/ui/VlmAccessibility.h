#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// How the surface's controls appear to assistive technology: a key as a button (a toggle where it
// switches something), a knob or slider as a slider read and typed in the surface's own text.
// The controls' createAccessibilityHandler overrides live in VlmAccessibility.cpp.
namespace vlm::ui
{
    /** Tells assistive technology that a control's value, or a toggle's state, changed. */
    void notifyValueChanged (juce::Component&);
}
