/*
 * Implements the controls behind the knobs and gain sliders. ValueControl provides typed entry
 * through the context's requestValue callback: it parses the text, clamps it into the parameter's
 * range and sets it in one host gesture. It also provides an accessibility handler that presents
 * the normalised value as a slider. Knob binds to one band cell's parameter and Slot to a gain
 * parameter looked up by ID, and both send a hint on mouse enter and an empty one on exit.
 */
#include "ui/VlmValueControls.h"
#include "ui/VlmHints.h"

#include <cmath>

namespace vlm::ui
{
    namespace
    {
        const Cell& cellAt (int cell)
        {
            // An out-of-range cell is clamped to the nearest valid one, for example -1 gives the
            // first cell; bandName does the same for bands.
            return cells[(size_t) juce::jlimit (0, (int) cells.size() - 1, cell)];
        }
        juce::String bandName (int band)
        {
            return bandNames[(size_t) juce::jlimit (0, (int) bandNames.size() - 1, band)];
        }
        float realValue (juce::RangedAudioParameter& p)
        {
            // Converts the stored normalised value back into the parameter's own units.
            return p.convertFrom0to1 (p.getValue());
        }

        /** The normalised value, shown and typed in the surface's own text. */
        class DragValue : public juce::AccessibilityValueInterface
        {
        public:
            DragValue (DragTarget& t, std::function<juce::String()> text, std::function<void (const juce::String&)> typed) :
                owner (t), valueText (std::move (text)), onTyped (std::move (typed))
            {}

            // A control without a parameter reports itself read-only.
            bool isReadOnly() const override { return parameter() == nullptr; }

            double getCurrentValue() const override
            {
                auto* p = parameter();
                return p != nullptr ? p->getValue() : 0.0;
            }

            juce::String getCurrentValueAsString() const override { return valueText(); }
            void setValue (double v) override { owner.setNormalised ((float) v); }
            void setValueAsString (const juce::String& s) override { onTyped (s); }
            // Reports a 0 to 1 range in steps of 0.01, which is 100 steps.
            AccessibleValueRange getRange() const override { return { { 0.0, 1.0 }, 0.01 }; }

        private:
            juce::RangedAudioParameter* parameter() const { return owner.target(); }

            DragTarget& owner;
            std::function<juce::String()> valueText;
            std::function<void (const juce::String&)> onTyped;
        };
    }

    //==============================================================================
    ValueControl::ValueControl (Context& c, ParamKind k) : context (c), kind (k) {}

    void ValueControl::valueChanged()
    {
        if (onChange)
            onChange();
    }

    float ValueControl::currentValue()
    {
        auto* p = target();
        return p != nullptr ? realValue (*p) : 0.0f;
    }

    void ValueControl::applyTyped (juce::RangedAudioParameter& p, ParamKind kind, const juce::String& s)
    {
        const auto v = parseDisplayValue (kind, s);

        // Text that cannot be parsed comes back as NaN and changes nothing; no gesture is begun.
        if (std::isnan (v))
            return;

        const auto& range = p.getNormalisableRange();
        p.beginChangeGesture();
        // Clamps in real units before normalising: with a 0 to 100 range, a typed 150 becomes 100,
        // then 1. The begin and end calls bracket the change as one host gesture.
        p.setValueNotifyingHost (p.convertTo0to1 (juce::jlimit (range.start, range.end, (float) v)));
        p.endChangeGesture();
    }

    void ValueControl::beginTyping()
    {
        auto* p = target();

        // Without a requestValue callback or a parameter, no entry is offered.
        if (! context.requestValue || p == nullptr)
            return;

        // The callback captures the parameter pointer and kind by value, not this control.
        context.requestValue (typingTitle(), formatValue (kind, realValue (*p)),
                              [p, k = kind] (const juce::String& s) { applyTyped (*p, k, s); });
    }

    std::unique_ptr<juce::AccessibilityHandler> ValueControl::createAccessibilityHandler()
    {
        // Accessibility entry also calls valueChanged so onChange fires, which the beginTyping
        // path does not do.
        const auto typed = [this] (const juce::String& s)
        {
            if (auto* p = target())
            {
                applyTyped (*p, kind, s);
                valueChanged();
            }
        };

        // The spoken text follows the parameter's current real value, formatted as on screen.
        const auto text = [this] { return formatValue (kind, currentValue()); };

        auto value = std::make_unique<DragValue> (*this, text, typed);
        return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::slider, juce::AccessibilityActions(),
                                                             juce::AccessibilityHandler::Interfaces { std::move (value) });
    }

    //==============================================================================
    Knob::Knob (Context& c, int b, int cl) :
        ValueControl (c, cellAt (cl).kind), band (b), cell (cl), parameter (c.bandParameter (b, cellAt (cl).suffix))
    {
        // The title, band name then cell label, is what accessibility reports.
        setTitle (bandName (band) + " " + cellAt (cell).label);
    }

    juce::String Knob::suffix() const
    {
        return cellAt (cell).suffix;
    }

    juce::RangedAudioParameter* Knob::target()
    {
        return parameter;
    }

    void Knob::mouseEnter (const juce::MouseEvent&)
    {
        // Taken at entry: the text does not follow the value while the knob turns.
        hintText = hintFor (kind, (ReverbType) context.typeOf (band), context.bandValue (band, suffix()));
        sendHint (hintText);
    }

    void Knob::mouseExit (const juce::MouseEvent&)
    {
        // Leaving sends an empty text, ending the knob's hint.
        sendHint ({});
    }

    juce::String Knob::typingTitle() const
    {
        // The typing title separates band and label with two spaces, while the accessibility title
        // uses one.
        return bandName (band) + "  " + cellAt (cell).label;
    }

    //==============================================================================
    Slot::Slot (Context& c, const juce::String& id, const juce::String& l, float a, float b) :
        ValueControl (c, ParamKind::Gain), paramID (id), label (l), x0 (a), x1 (b), parameter (c.parameter (id))
    {
        // Any label other than "INPUT" gets the output text.
        hintText =
            label == "INPUT" ? "INPUT  -  level going into the four bands" : "OUTPUT  -  level of the summed bands leaving the plugin";
        // The slot takes clicks itself; its children take none.
        setInterceptsMouseClicks (true, false);
        setTitle (label);
    }

    juce::RangedAudioParameter* Slot::target()
    {
        return parameter;
    }

    void Slot::mouseEnter (const juce::MouseEvent&)
    {
        sendHint (hintText);
    }
    void Slot::mouseExit (const juce::MouseEvent&)
    {
        sendHint ({});
    }
}
