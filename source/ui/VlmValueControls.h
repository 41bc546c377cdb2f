#pragma once

#include "ui/VlmContext.h"
#include "ui/VlmDragTarget.h"
#include "ui/VlmHintSource.h"

#include <functional>

namespace vlm::ui
{
    /** What knobs and sliders share: a dragged parameter whose value is shown, typed and read
        to assistive technology in the text of its kind. */
    class ValueControl : public DragTarget, public HintSource
    {
    public:
        ValueControl (Context&, ParamKind);

        void valueChanged() override;

        /** Opens the value entry for this control. */
        void beginTyping();

        /** A slider for assistive technology, read and typed as the surface shows its value. */
        std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

        std::function<void()> onChange;
        Context& context;
        const ParamKind kind;

    protected:
        /** The value entry's title. */
        virtual juce::String typingTitle() const = 0;

    private:
        float currentValue();

        /** Typed entry: the text read in the kind's unit, limited to the range, in one gesture.
            Text that gives no number changes nothing. */
        static void applyTyped (juce::RangedAudioParameter&, ParamKind, const juce::String&);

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
}
