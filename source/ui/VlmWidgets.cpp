/*
 * Implements the surface's controls. Hit tracks `pressed`, sends hints and fires onClick on a
 * release inside itself. DragTarget turns drags, wheel moves, double clicks and screen-reader
 * writes into parameter changes, each inside a host change gesture, and reports them through
 * written(). ValueControl adds value text and typed entry in its ParamKind, opened through the
 * context's requestValue. Knob binds a band cell's parameter and Slot binds a parameter by ID. The
 * value box and the field style close the file.
 */
#include "ui/VlmWidgets.h"
#include "ui/VlmFonts.h"
#include "ui/VlmHints.h"
#include "ui/VlmLayout.h"

#include "ui/context/ContextLookAndFeel.h"

#include <cmath>

namespace vlm::ui
{
    namespace
    {
        /** Typed entry for a parameter: the text read in the kind's unit, limited to the range. */
        std::function<void (const juce::String&)> typedEntry (juce::RangedAudioParameter& p, ParamKind kind)
        {
            // The function holds a reference to the parameter, so it must not outlive it. Each
            // call is one gesture with one write.
            return [&p, kind] (const juce::String& s)
            {
                const auto v = parseDisplayValue (kind, s);

                // Text that parses to NaN changes nothing and opens no gesture.
                if (std::isnan (v))
                    return;

                const auto& range = p.getNormalisableRange();
                p.beginChangeGesture();
                // Clamped in real units before normalising: with a range of -24 to 24, typing 30
                // writes 24, which is normalised 1.
                p.setValueNotifyingHost (p.convertTo0to1 (juce::jlimit (range.start, range.end, (float) v)));
                p.endChangeGesture();
                };
        }

        const Cell& cellAt (int cell)
        {
            // Out-of-range indices clamp to the nearest entry: cell -1 reads the first cell, and
            // one past the end reads the last. bandName clamps the same way.
            return cells[(size_t) juce::jlimit (0, (int) cells.size() - 1, cell)];
        }
        juce::String bandName (int band)
        {
            return bandNames[(size_t) juce::jlimit (0, (int) bandNames.size() - 1, band)];
        }
        float realValue (juce::RangedAudioParameter& p)
        {
            // The value in the parameter's own units, converted from its normalised value.
            return p.convertFrom0to1 (p.getValue());
        }

        void notifyValue (juce::Component& c)
        {
            if (auto* handler = c.getAccessibilityHandler())
                handler->notifyAccessibilityEvent (juce::AccessibilityEvent::valueChanged);
        }

        /** The normalised value, shown and typed in the surface's own text. */
        class DragValue : public juce::AccessibilityValueInterface
        {
        public:
            DragValue (DragTarget& t, std::function<juce::String()> text, std::function<void (const juce::String&)> typed) :
                owner (t), valueText (std::move (text)), onTyped (std::move (typed))
            {}

            // Every call asks the owner's current target. A null target makes the value read-only
            // at 0. setValue goes through setNormalised, so it is ignored while a drag is open.
            bool isReadOnly() const override { return parameter() == nullptr; }

            double getCurrentValue() const override
            {
                auto* p = parameter();
                return p != nullptr ? p->getValue() : 0.0;
            }

            juce::String getCurrentValueAsString() const override { return valueText(); }
            void setValue (double v) override { owner.setNormalised ((float) v); }
            void setValueAsString (const juce::String& s) override { onTyped (s); }
            // A step of 0.01 moves one hundredth of the normalised travel.
            AccessibleValueRange getRange() const override { return { { 0.0, 1.0 }, 0.01 }; }

        private:
            juce::RangedAudioParameter* parameter() const { return owner.target(); }

            DragTarget& owner;
            std::function<juce::String()> valueText;
            std::function<void (const juce::String&)> onTyped;
        };

        class HitHandler : public juce::AccessibilityHandler
        {
        public:
            // The role is fixed when the handler is built. If `isOn` is set at that moment, the
            // key is a toggle button with a toggle action; otherwise it is a plain button with a
            // press action. Both actions run onClick, and toggles also report a value change.
            explicit HitHandler (Hit& h) :
                juce::AccessibilityHandler (h, h.isOn ? juce::AccessibilityRole::toggleButton : juce::AccessibilityRole::button,
                                            juce::AccessibilityActions().addAction (h.isOn ? juce::AccessibilityActionType::toggle
                                                                                           : juce::AccessibilityActionType::press,
                                                                                    [&h]
                                                                                    {
                if (h.onClick)
                    h.onClick();
                if (h.isOn)
                    notifyValue (h);
                                            })),
            hit (h)
            {}

            // Keys without a title of their own are named by their hint's key word.
            juce::String getTitle() const override
            {
                if (hit.getTitle().isNotEmpty())
                    return hit.getTitle();

                // Everything before the first double space; a hint without one gives the whole
                // hint.
                return hit.hintText.upToFirstOccurrenceOf ("  ", false, false);
            }

            juce::String getHelp() const override { return hit.hintText; }

            juce::AccessibleState getCurrentState() const override
            {
                auto state = juce::AccessibilityHandler::getCurrentState();

                // Keys without `isOn` keep the base state. Toggles are checkable, and checked
                // while isOn() returns true.
                if (! hit.isOn)
                    return state;

                state = state.withCheckable();
                return hit.isOn() ? state.withChecked() : state;
            }

        private:
            Hit& hit;
        };
    }

    //==============================================================================
    Hit::Hit()
    {
        setAccessible (true);
    }

    void Hit::setPressed (bool isPressed)
    {
        // A repeated state does nothing, so mouseExit after mouseUp causes no second redraw.
        if (pressed == isPressed)
            return;

        pressed = isPressed;

        // onPressedChange takes precedence. Without it the parent repaints, since the surface
        // draws the key from `pressed`.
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
        // Empty text clears the hint line.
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
        // The position is relative to this component. A release exactly on the right or bottom
        // edge counts as outside.
        const auto inside = p.x >= 0.0f && p.y >= 0.0f && p.x < (float) getWidth() && p.y < (float) getHeight();

        if (onClick && inside)
        {
            onClick();

            // Toggles announce their new state; keys that only act announce nothing.
            if (isOn)
                notifyValue (*this);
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

    //==============================================================================
    DragTarget::DragTarget()
    {
        setAccessible (true);
    }

    void DragTarget::written()
    {
        valueChanged();
        notifyValue (*this);
    }

    DragTarget::~DragTarget()
    {
        endGesture();
    }

    void DragTarget::endGesture()
    {
        // Ends the parameter saved at mouseDown rather than asking target() again, so the gesture
        // closes on the parameter it opened on. With no drag open, this only resets the fields.
        if (dragging && gestureParameter != nullptr)
            gestureParameter->endChangeGesture();

        dragging = false;
        gestureParameter = nullptr;
    }

    void DragTarget::mouseDown (const juce::MouseEvent&)
    {
        // A press that arrives without the previous release still closes that gesture.
        endGesture();

        // With no target, `dragging` stays false and later drag moves are ignored.
        if (auto* p = target())
        {
            startValue = p->getValue();
            p->beginChangeGesture();
            gestureParameter = p;
            dragging = true;
        }
    }

    void DragTarget::mouseDrag (const juce::MouseEvent& e)
    {
        auto* p = target();

        if (p == nullptr || ! dragging)
            return;

        // Always measured from the mouse-down point, so nothing accumulates and Shift rescales
        // the whole distance.
        const auto dy = std::nearbyint (e.position.y - e.mouseDownPosition.y);
        // The full range spans this many pixels. Values below 1 are raised to 1, so zero or
        // negative travel cannot divide by zero.
        const auto travel = std::max (travelPixels(), 1.0f);
        const auto factor = e.mods.isShiftDown() ? 0.25f : 1.0f;

        // Moving up raises the value. With the default 180 px travel, starting at 0.5 and moving
        // up 45 px (dy -45) gives 0.75, or 0.5625 with Shift held. The result is clamped to 0..1.
        p->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, startValue - dy / travel * factor));
        written();
    }

    void DragTarget::mouseUp (const juce::MouseEvent&)
    {
        endGesture();
    }

    void DragTarget::mouseDoubleClick (const juce::MouseEvent&)
    {
        auto* p = target();

        if (p == nullptr)
            return;

        // The default is clamped into the normalised range before it is written.
        const auto d = juce::jlimit (0.0f, 1.0f, p->getDefaultValue());

        // The double click arrives between the second click's down and up, whose gesture is
        // already open: hosts do not nest gestures, so the reset joins it. Later drag events of
        // that click then move on from the default instead of undoing the reset.
        if (dragging)
        {
            p->setValueNotifyingHost (d);
            startValue = d;
            written();
            return;
        }

        // Outside a drag, the reset is its own complete gesture.
        p->beginChangeGesture();
        p->setValueNotifyingHost (d);
        p->endChangeGesture();
        written();
    }

    void DragTarget::setNormalised (float value)
    {
        auto* p = target();

        if (p == nullptr)
            return;

        if (dragging)
        {
            // Inside the drag's gesture; the drag would overwrite the value with its next move.
            return;
        }

        // Clamping here also covers screen-reader values outside 0..1.
        p->beginChangeGesture();
        p->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, value));
        p->endChangeGesture();
        written();
    }

    void DragTarget::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
    {
        auto* p = target();

        if (p == nullptr)
            return;

        // A horizontal delta takes precedence and is negated, and reversed wheels flip the sign. A
        // deltaY of 0.1 moves the value by 0.025, or 0.00625 with Shift.
        const auto delta = (wheel.deltaX != 0.0f ? -wheel.deltaX : wheel.deltaY) * (wheel.isReversed ? -1.0f : 1.0f);
        const auto factor = e.mods.isShiftDown() ? 0.25f : 1.0f;
        const auto before = p->getValue();
        const auto after = juce::jlimit (0.0f, 1.0f, before + delta * 0.25f * factor);

        // At an end of the range the wheel opens no empty gesture.
        if (after != before)
            setNormalised (after);
    }

    std::unique_ptr<juce::AccessibilityHandler> DragTarget::makeAccessibilityHandler (std::function<juce::String()> valueText,
                                                                                      std::function<void (const juce::String&)> typed)
    {
        // A slider role with no actions; the value interface is its only route for reading and
        // writing.
        return std::make_unique<juce::AccessibilityHandler> (
            *this, juce::AccessibilityRole::slider, juce::AccessibilityActions(),
            juce::AccessibilityHandler::Interfaces { std::make_unique<DragValue> (*this, std::move (valueText), std::move (typed)) });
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
        // Reports 0 when no parameter is bound.
        return p != nullptr ? realValue (*p) : 0.0f;
    }

    void ValueControl::beginTyping()
    {
        auto* p = target();

        // Opens nothing without a requestValue in the context and a bound parameter. The entry
        // starts with the current value in the kind's text.
        if (! context.requestValue || p == nullptr)
            return;

        context.requestValue (typingTitle(), formatValue (kind, realValue (*p)), typedEntry (*p, kind));
    }

    std::unique_ptr<juce::AccessibilityHandler> ValueControl::createAccessibilityHandler()
    {
        return makeAccessibilityHandler ([this] { return formatValue (kind, currentValue()); },
                                         [this] (const juce::String& s)
                                         {
            if (auto* p = target())
            {
                // typedEntry skips written(), so only onChange is raised here, not the
                // accessibility value event.
                typedEntry (*p, kind) (s);
                valueChanged();
            }
        });
    }

    //==============================================================================
    Knob::Knob (Context& c, int b, int cl) :
        ValueControl (c, cellAt (cl).kind), band (b), cell (cl), parameter (c.bandParameter (b, cellAt (cl).suffix))
    {
        // The accessible title joins band and label with one space; typingTitle uses two.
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
        sendHint ({});
    }

    juce::String Knob::typingTitle() const
    {
        return bandName (band) + "  " + cellAt (cell).label;
    }

    //==============================================================================
    Slot::Slot (Context& c, const juce::String& id, const juce::String& l, float a, float b) :
        ValueControl (c, ParamKind::Gain), paramID (id), label (l), x0 (a), x1 (b), parameter (c.parameter (id))
    {
        // Any label other than "INPUT" gets the output hint.
        hintText =
            label == "INPUT" ? "INPUT  -  level going into the four bands" : "OUTPUT  -  level of the summed bands leaving the plugin";
        // The slot takes clicks itself; its children do not.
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

    //==============================================================================
    void styleField (juce::TextEditor& f, const juce::String& placeholder)
    {
        // Medium face at 16, with 12 px left and 8 px top indents. The background is the panel
        // colour and the text and caret are ink, with no outline focused or not. Selected text
        // shows panel-coloured letters on the first band's lit colour.
        f.setFont (Fonts::make (Fonts::faces().medium, 16.0f));
        f.setJustification (juce::Justification::centredLeft);
        f.setIndents (12, 8);
        f.setTextToShowWhenEmpty (placeholder, Palette::inkQuiet);
        f.setColour (juce::TextEditor::backgroundColourId, Palette::panel);
        f.setColour (juce::TextEditor::textColourId, Palette::ink);
        f.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
        f.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
        f.setColour (juce::TextEditor::highlightColourId, layout::bandLit[0]);
        f.setColour (juce::TextEditor::highlightedTextColourId, Palette::panel);
        f.setColour (juce::CaretComponent::caretColourId, Palette::ink);
    }

    ValueOverlay::ValueOverlay()
    {
        styleField (field, {});
        // Centred text replaces the left justification from styleField.
        field.setJustification (juce::Justification::centred);
        field.onReturnKey = [this] { accept(); };

        setButton.setColour (juce::TextButton::buttonColourId, juce::Colour (0xffcbd4d4));
        setButton.onClick = [this] { accept(); };
        cancelButton.onClick = [this] { dismiss(); };

        addAndMakeVisible (field);
        addAndMakeVisible (setButton);
        addAndMakeVisible (cancelButton);

        // Wanting focus lets keyPressed see Return and Escape; the box starts hidden until a
        // caller shows it.
        setWantsKeyboardFocus (true);
        setVisible (false);
    }

    void ValueOverlay::accept()
    {
        const auto t = field.getText().trim();

        if (t.isEmpty())
            return;

        // Taken first: the callback may reopen the overlay with a new one.
        auto callback = std::move (onAccept);
        // Cleared explicitly, since a moved-from std::function is unspecified.
        onAccept = nullptr;
        dismiss();

        if (callback)
            callback (t);
    }

    void ValueOverlay::dismiss()
    {
        // Releases focus from the box and its field, so keys stop reaching a hidden box.
        giveAwayKeyboardFocus();
        setVisible (false);
        onAccept = nullptr;
    }

    bool ValueOverlay::keyPressed (const juce::KeyPress& key)
    {
        // Keys with any modifier, and all other keys, go on unhandled.
        const auto plain = ! key.getModifiers().isAnyModifierKeyDown();

        if (plain && key.getKeyCode() == juce::KeyPress::returnKey)
        {
            accept();
            return true;
        }

        if (plain && key.getKeyCode() == juce::KeyPress::escapeKey)
        {
            dismiss();
            return true;
        }

        return false;
    }

    void ValueOverlay::mouseDown (const juce::MouseEvent& e)
    {
        // Only clicks that fall outside the panel rectangle close the box.
        if (! panel().contains (e.getPosition()))
            dismiss();
    }

    juce::Rectangle<int> ValueOverlay::panel() const
    {
        // Centred: a 1000 by 700 overlay places the panel at x 260, y 222.
        return { juce::roundToInt (getWidth() / 2.0 - 240.0), juce::roundToInt (getHeight() / 2.0 - 128.0), 480, 256 };
    }

    void ValueOverlay::resized()
    {
        const auto p = panel();
        // The field and the buttons both leave the same side margins inside the 480 px panel: 40
        // each side for the field, 32 for the buttons.
        field.setBounds (p.getX() + 40, p.getY() + 96, 400, 44);
        cancelButton.setBounds (p.getX() + 32, p.getY() + 176, 160, 56);
        setButton.setBounds (p.getX() + 288, p.getY() + 176, 160, 56);
    }

    void ValueOverlay::paint (juce::Graphics& g)
    {
        // Without the context look-and-feel, a translucent fill replaces the panel and title.
        auto* lf = dynamic_cast<orvanta::context::LookAndFeel*> (&getLookAndFeel());

        if (lf == nullptr)
        {
            g.fillAll (juce::Colours::black.withAlpha ((juce::uint8) 0x8c));
            return;
        }

        const auto p = panel();
        orvanta::context::paintOverlayPanel (g, *lf, p, title, { p.getX() + 40, p.getY() + 32, 400, 36 });
    }
}
