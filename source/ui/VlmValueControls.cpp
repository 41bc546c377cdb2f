#include "ui/VlmValueControls.h"
#include "ui/VlmHints.h"

#include <cmath>

namespace vlm::ui
{
    namespace
    {
        const Cell& cellAt (int cell)
        {
            return cells[(size_t) juce::jlimit (0, (int) cells.size() - 1, cell)];
        }
        juce::String bandName (int band)
        {
            return bandNames[(size_t) juce::jlimit (0, (int) bandNames.size() - 1, band)];
        }
        float realValue (juce::RangedAudioParameter& p)
        {
            return p.convertFrom0to1 (p.getValue());
        }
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

        if (std::isnan (v))
            return;

        const auto& range = p.getNormalisableRange();
        p.beginChangeGesture();
        p.setValueNotifyingHost (p.convertTo0to1 (juce::jlimit (range.start, range.end, (float) v)));
        p.endChangeGesture();
    }

    void ValueControl::beginTyping()
    {
        auto* p = target();

        if (! context.requestValue || p == nullptr)
            return;

        context.requestValue (typingTitle(), formatValue (kind, realValue (*p)),
                              [p, k = kind] (const juce::String& s) { applyTyped (*p, k, s); });
    }

    //==============================================================================
    Knob::Knob (Context& c, int b, int cl) :
        ValueControl (c, cellAt (cl).kind), band (b), cell (cl), parameter (c.bandParameter (b, cellAt (cl).suffix))
    {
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
        hintText =
            label == "INPUT" ? "INPUT  -  level going into the four bands" : "OUTPUT  -  level of the summed bands leaving the plugin";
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
