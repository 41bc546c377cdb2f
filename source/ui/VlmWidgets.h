#pragma once

#include "ui/VlmContext.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vlm::ui
{
    /** Gives a control a hint text and a place to send it (the surface's hint line). */
    struct HintSource
    {
        virtual ~HintSource() = default;

        /** Sends a text to the sink, if there is one. */
        void sendHint (const juce::String& text) const
        {
            if (hintSink)
                hintSink (text);
        }

        juce::String hintText;
        std::function<void (const juce::String&)> hintSink;
    };

    //==============================================================================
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

    //==============================================================================
    /** Maps vertical mouse movement to a parameter's normalised value, resets on double-click and
        brackets every change in a host gesture. */
    class DragTarget : public juce::Component
    {
    public:
        DragTarget();

        /** A control that goes away mid-drag (its window closed) still ends the host's gesture. */
        ~DragTarget() override;

        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void mouseDoubleClick (const juce::MouseEvent&) override;
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

        virtual juce::RangedAudioParameter* target() = 0;
        virtual void valueChanged() {}
        virtual float travelPixels() const { return 180.0f; }

        /** One complete change to a normalised value, as a screen reader or the wheel makes it. */
        void setNormalised (float value);

        float startValue = 0.0f;
        bool dragging = false;

        /** The parameter whose gesture the drag holds open, while `dragging`. */
        juce::RangedAudioParameter* gestureParameter = nullptr;

    protected:
        /** A slider for assistive technology, read and typed as the surface shows its value. */
        std::unique_ptr<juce::AccessibilityHandler> makeAccessibilityHandler (std::function<juce::String()> valueText,
                                                                              std::function<void (const juce::String&)> typed);

    private:
        void written();
        void endGesture();

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DragTarget)
    };

    //==============================================================================
    /** What knobs and sliders share: a dragged parameter whose value is shown, typed and read
        to assistive technology in the text of its kind. */
    class ValueControl : public DragTarget, public HintSource
    {
    public:
        ValueControl (Context&, ParamKind);

        void valueChanged() override;

        /** Opens the value entry for this control. */
        void beginTyping();

        std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

        std::function<void()> onChange;
        Context& context;
        const ParamKind kind;

    protected:
        /** The value entry's title. */
        virtual juce::String typingTitle() const = 0;

    private:
        float currentValue();

        JUCE_DECLARE_NON_COPYABLE (ValueControl)
    };

    //==============================================================================
    /** One knob of a band bay. */
    class Knob : public ValueControl
    {
    public:
        Knob (Context&, int band, int cell);

        juce::RangedAudioParameter* target() override;

        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;

        const int band, cell;

    protected:
        juce::String typingTitle() const override;

    private:
        juce::String suffix() const;

        juce::RangedAudioParameter* const parameter;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Knob)
    };

    //==============================================================================
    /** A horizontal gain slider that is dragged vertically like the knobs. */
    class Slot : public ValueControl
    {
    public:
        Slot (Context&, const juce::String& paramID, const juce::String& label, float x0, float x1);

        juce::RangedAudioParameter* target() override;
        float travelPixels() const override { return x1 - x0; }

        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;

        const juce::String paramID, label;
        const float x0, x1;

    protected:
        juce::String typingTitle() const override { return label; }

    private:
        juce::RangedAudioParameter* const parameter;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Slot)
    };

    //==============================================================================
    /** The small modal box in which a value is typed; covers the whole editor while shown. */
    class ValueOverlay : public juce::Component
    {
    public:
        ValueOverlay();

        /** Passes the trimmed text on and closes; blank text keeps the box open. */
        void accept();

        /** Closes without passing anything on. */
        void dismiss();

        bool keyPressed (const juce::KeyPress&) override;
        void mouseDown (const juce::MouseEvent&) override;
        void resized() override;
        void paint (juce::Graphics&) override;

        juce::TextEditor field;
        juce::TextButton setButton { "SET" }, cancelButton { "CANCEL" };
        juce::String title;
        std::function<void (const juce::String&)> onAccept;

    private:
        juce::Rectangle<int> panel() const;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ValueOverlay)
    };

    /** The surface's text-field style: medium face, panel colours, no outline. */
    void styleField (juce::TextEditor&, const juce::String& placeholder);
}
