#pragma once

#include "ui/VlmHintSource.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vlm::ui
{
    /** An invisible click area: keys, the program name, the value readouts. The surface draws it
        from `pressed`. */
    class Hit : public juce::Component, public HintSource
    {
    public:
        Hit();

        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseDown (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void mouseDoubleClick (const juce::MouseEvent&) override;

        /** Buttons for assistive technology; a toggle when `isOn` is set. */
        std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

        std::function<void()> onClick;
        std::function<void()> onDoubleClick;

        /** Called on entry before the hint is sent, for hints that follow the current state. */
        std::function<void()> refreshHint;

        /** The state of a key that toggles something; empty for keys that only act. */
        std::function<bool()> isOn;

        /** Called when `pressed` changes, to redraw the key; without it the parent repaints. */
        std::function<void()> onPressedChange;

        bool pressed = false;

    private:
        void setPressed (bool);

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Hit)
    };
}
