#include "state/ParameterState.h"

namespace vlm
{
    bool ParameterState::restore (juce::AudioProcessorValueTreeState& tree, const juce::XmlElement& document)
    {
        const auto type = tree.state.getType();

        if (! document.getTagName().equalsIgnoreCase (type.toString()))
            return false;

        // The root may be spelled in another case; the live tree keeps its own type.
        juce::ValueTree restored (type);
        restored.copyPropertiesAndChildrenFrom (juce::ValueTree::fromXml (document), nullptr);

        // Left alone, the tree would keep the current value of a parameter the document does not
        // mention; a preset or a state from a build with other parameters brings it to its default.
        for (auto* parameter : tree.processor.getParameters())
        {
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
            if (ranged == nullptr)
                continue;

            auto child = restored.getChildWithProperty ("id", ranged->paramID);

            if (! child.isValid())
            {
                child = juce::ValueTree ("PARAM");
                child.setProperty ("id", ranged->paramID, nullptr);
                restored.appendChild (child, nullptr);
            }

            if (! child.hasProperty ("value"))
                child.setProperty ("value", ranged->convertFrom0to1 (ranged->getDefaultValue()), nullptr);
        }

        tree.replaceState (restored);
        return true;
    }
}
