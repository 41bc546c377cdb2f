/*
 * Builds the hint-line texts for parameters and reverb types. hintFor takes its number from
 * formatValue, then picks a sentence by parameter kind, and for Size and Decay by reverb type as
 * well, with a general sentence for every type not handled specially. Gain and Frequency have no
 * hint and return an empty string. algorithmHint pairs a type's upper-case name with its
 * description. knownType maps any out-of-range type index to Room first, so neither function reads
 * outside the name and description tables.
 */
#include "ui/VlmHints.h"

namespace vlm::ui
{
    namespace
    {
        // Composed hints use the en dash; the fixed ones are typed with a plain hyphen.
        const juce::String dash = juce::String::charToString ((juce::juce_wchar) 0x2013);
        // Two spaces either side of the dash, between a hint's heading and its text.
        const juce::String sep = "  " + dash + "  ";
        // A separate minus sign, used only in the Width hint.
        const juce::String minus = juce::String::charToString ((juce::juce_wchar) 0x2212);

        int knownType (int type)
        {
            // Indices outside 0..typeDescriptions.size() - 1, such as -1 or 99, become Room's
            // index.
            return type >= 0 && type < (int) typeDescriptions.size() ? type : (int) ReverbType::Room;
        }

        juce::String typeName (ReverbType type)
        {
            // Type names are shown in capitals, so "Room" becomes "ROOM".
            return juce::String (typeNames[knownType ((int) type)]).toUpperCase();
        }
    }

    juce::String hintFor (ParamKind kind, ReverbType type, float value)
    {
        // Numbers are the readouts' own texts, so hint and knob never disagree.
        const auto text = formatValue (kind, value);

        switch (kind)
        {
            case ParamKind::PreDelay:
                return "PRE-DELAY" + sep + text + " of silence before the reverb sets in. Longer keeps the dry signal out front.";

            case ParamKind::Size:
                // Spring, Ambience, Reverse and Gated get their own wording; the other types break
                // out to the general room sentence below.
                switch (type)
                {
                    case ReverbType::Spring:
                        return "SIZE" + sep + "length of the spring tank. Longer springs drip slower.";
                    case ReverbType::Ambience:
                        return "SIZE" + sep + "spacing of the early reflections " + dash + " " + text + ".";
                    case ReverbType::Reverse:
                        return "SIZE" + sep + "on " + typeName (type) + " this is the length of the reversed window, 300 to 900 ms " + dash
                               + " not a room.";
                    case ReverbType::Gated:
                        return "SIZE" + sep + "scales the tank behind the gate. What you hear ends with the gate, not with this.";
                    case ReverbType::Room:
                    case ReverbType::Hall:
                    case ReverbType::Plate:
                    case ReverbType::Chamber:
                    case ReverbType::Shimmer:
                        break;
                }
                // Reached by every type not handled above.
                return "SIZE" + sep + "how big the room is that the reflections bounce around in " + dash + " " + text + ".";

            case ParamKind::Decay:
                // Ambience, Reverse and Gated explain how decay behaves on them; the rest fall
                // through to the decay-time sentence.
                switch (type)
                {
                    case ReverbType::Ambience:
                        return "DECAY" + sep + typeName (type) + " is gone early " + dash
                               + " past half a second there is little left to hear.";
                    case ReverbType::Reverse:
                        return "DECAY" + sep + "feedback inside the reversed window. It stacks the swells, it does not stretch them.";
                    case ReverbType::Gated:
                        return "DECAY" + sep + "feeds the tank. On " + typeName (type) + " the gate cuts the tail long before it runs out.";
                    case ReverbType::Room:
                    case ReverbType::Hall:
                    case ReverbType::Plate:
                    case ReverbType::Chamber:
                    case ReverbType::Spring:
                    case ReverbType::Shimmer:
                        break;
                }
                return "DECAY" + sep + text + " until the band is 60 dB down. The tail in the map drags too.";

            case ParamKind::Damping:
                return "DAMPING" + sep + text + " " + dash + " the top of the tail goes first, the body rings on.";

            case ParamKind::Width:
                return "WIDTH" + sep + text + " side level on the wet signal. At " + minus + "100% it collapses to mono.";

            case ParamKind::Mix:
                return "DRY/WET" + sep + text + " of this band is reverb. The dry half stays where it is.";

            case ParamKind::Gain:
            // Neither kind has a hint, so both end at the empty string below.
            case ParamKind::Frequency:
                break;
        }

        return {};
    }

    juce::String algorithmHint (int type)
    {
        // An unknown type shows Room's name and description rather than failing.
        const auto t = knownType (type);
        // Ends with a full stop, so descriptions are stored without one.
        return typeName ((ReverbType) t) + sep + typeDescriptions[(size_t) t] + ".";
    }
}
