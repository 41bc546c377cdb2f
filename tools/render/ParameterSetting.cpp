/*
 * Applies one ID=value setting to a processor's parameter and returns an error message, or an
 * empty string when it took. The parameter is found by ID among the ranged parameters; a choice
 * takes an index or a name, a switch only 0 or 1, and any other parameter a decimal number inside
 * its range, converted to 0..1 before setValueNotifyingHost.
 */
#include "ParameterSetting.h"

#include "CommandLine.h"

#include <cmath>

namespace
{
    juce::String formatNumber (float value)
    {
        // Whole values print without decimals; others get three places with trailing zeros
        // trimmed, so 0.5 prints as 0.5.
        if (value == std::floor (value))
            return juce::String ((int) value);

        return juce::String (value, 3).trimCharactersAtEnd ("0");
    }

    juce::RangedAudioParameter* findParameter (juce::AudioProcessor& processor, const juce::String& id)
    {
        for (auto* parameter : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                if (ranged->paramID == id)
                    return ranged;

        return nullptr;
    }

    /** A choice takes its index or its name. */
    juce::String applyChoice (juce::AudioParameterChoice& choice, const juce::String& id, const juce::String& text)
    {
        // The name match ignores case; only when it fails is an all-digit text read as an index,
        // so a choice named by digits wins over the same number as an index.
        auto index = choice.choices.indexOf (text, true);

        if (index < 0 && text.containsOnly ("0123456789") && text.isNotEmpty())
            index = text.getIntValue();

        // A negative index or one past the last choice is refused, with the full list of names.
        if (! juce::isPositiveAndBelow (index, choice.choices.size()))
            return id + " takes 0 to " + juce::String (choice.choices.size() - 1) + " or one of: " + choice.choices.joinIntoString (", ")
                   + " (got '" + text + "')";

        choice.setValueNotifyingHost (choice.convertTo0to1 ((float) index));
        return {};
    }
}

juce::String ParameterSetting::apply (juce::AudioProcessor& processor, const juce::String& setting)
{
    // Without an '=' the whole setting is the ID and the value text is empty.
    const auto id = setting.upToFirstOccurrenceOf ("=", false, false).trim();
    const auto text = setting.fromFirstOccurrenceOf ("=", false, false).trim();

    auto* parameter = findParameter (processor, id);

    if (parameter == nullptr)
        return "unknown parameter ID '" + id + "' (IDs are listed in --help)";

    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter))
        return applyChoice (*choice, id, text);

    if (! CommandLine::isDecimalNumber (text.toStdString()))
        return "the value of " + id + " must be a number (got '" + text + "')";

    const auto value = (float) text.getDoubleValue();

    if (dynamic_cast<juce::AudioParameterBool*> (parameter) != nullptr)
    {
        if (value != 0.0f && value != 1.0f)
            return id + " is a switch: 0 or 1 (got '" + text + "')";

        parameter->setValueNotifyingHost (value);
        return {};
    }

    const auto range = parameter->getNormalisableRange();

    if (! (value >= range.start && value <= range.end))
        return id + " = " + text + " is outside its range " + rangeText (range.start, range.end);

    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    return {};
}

juce::String ParameterSetting::rangeText (float start, float end)
{
    return formatNumber (start) + " to " + formatNumber (end);
}
