/*
 * Builds the screen-reader side of the surface's keys and value controls. A key's handler is fixed
 * when it is created: a key with an `isOn` query becomes a checkable toggle, any other a plain
 * button, and both report the key's own title or its hint. A value control becomes a slider whose
 * number is its parameter's normalised value, whose text is the surface's own display text, and
 * whose typed text goes through the same parsing as the value-entry overlay. After an action, each
 * change is announced with a valueChanged event.
 */
#include "ui/VlmAccessibility.h"
#include "ui/VlmHit.h"
#include "ui/VlmValueControls.h"

namespace vlm::ui
{
    void notifyValueChanged (juce::Component& c)
    {
        // With no handler (accessibility off or not yet created) nothing is sent.
        if (auto* handler = c.getAccessibilityHandler())
            handler->notifyAccessibilityEvent (juce::AccessibilityEvent::valueChanged);
    }

    namespace
    {
        /** A key: a button that presses, or a toggle that says whether it is on. */
        class HitHandler : public juce::AccessibilityHandler
        {
        public:
            // Role and action are chosen once from whether `isOn` is set. The action runs the
            // key's click and then, for a toggle only, announces the change so the checked state
            // is read again.
            explicit HitHandler (Hit& h) :
                juce::AccessibilityHandler (h, h.isOn ? juce::AccessibilityRole::toggleButton : juce::AccessibilityRole::button,
                                            juce::AccessibilityActions().addAction (h.isOn ? juce::AccessibilityActionType::toggle
                                                                                           : juce::AccessibilityActionType::press,
                                                                                    [&h]
                                                                                    {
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

                // The key word is the hint up to its first double space, so a hint of the form
                // "SOLO  ..." gives "SOLO"; a hint with no double space is used whole.
                return hit.hintText.upToFirstOccurrenceOf ("  ", false, false);
            }

            juce::String getHelp() const override { return hit.hintText; }

            juce::AccessibleState getCurrentState() const override
            {
                auto state = juce::AccessibilityHandler::getCurrentState();

                // Only toggles are checkable; a plain button keeps the framework's state
                // unchanged.
                if (! hit.isOn)
                    return state;

                state = state.withCheckable();
                return hit.isOn() ? state.withChecked() : state;
            }

        private:
            Hit& hit;
        };

        /** The normalised value, shown and typed in the surface's own text. */
        class DragValue : public juce::AccessibilityValueInterface
        {
        public:
            DragValue (DragTarget& t, std::function<juce::String()> text, std::function<void (const juce::String&)> typed) :
                owner (t), valueText (std::move (text)), onTyped (std::move (typed))
            {}

            // A control with no parameter behind it cannot be set.
            bool isReadOnly() const override { return parameter() == nullptr; }

            double getCurrentValue() const override
            {
                auto* p = parameter();
                // The parameter's normalised 0..1 value, matching the range reported below; 0 when
                // there is no parameter.
                return p != nullptr ? p->getValue() : 0.0;
            }

            juce::String getCurrentValueAsString() const override { return valueText(); }
            // Setting goes through the control's own setNormalised, not straight to the parameter.
            void setValue (double v) override { owner.setNormalised ((float) v); }
            void setValueAsString (const juce::String& s) override { onTyped (s); }
            // The value runs from 0 to 1 in steps of 0.01, a hundred steps.
            AccessibleValueRange getRange() const override { return { { 0.0, 1.0 }, 0.01 }; }

        private:
            juce::RangedAudioParameter* parameter() const { return owner.target(); }

            DragTarget& owner;
            std::function<juce::String()> valueText;
            std::function<void (const juce::String&)> onTyped;
        };
    }

    std::unique_ptr<juce::AccessibilityHandler> Hit::createAccessibilityHandler()
    {
        return std::make_unique<HitHandler> (*this);
    }

    std::unique_ptr<juce::AccessibilityHandler> ValueControl::createAccessibilityHandler()
    {
        // The spoken text is the display text of the control's current real value. Typed text is
        // ignored when there is no target; otherwise it is applied to the parameter and the
        // control is told its value changed.
        auto value = std::make_unique<DragValue> (
            *this, [this] { return formatValue (kind, currentValue()); },
            [this] (const juce::String& s)
            {
            if (auto* p = target())
            {
                applyTyped (*p, kind, s);
                valueChanged();
            }
            });

        // A slider with no extra actions: it is changed only through the value interface.
        return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::slider, juce::AccessibilityActions(),
                                                             juce::AccessibilityHandler::Interfaces { std::move (value) });
    }
}
