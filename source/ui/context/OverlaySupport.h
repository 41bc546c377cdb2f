#pragma once

#include "ui/context/ContextLookAndFeel.h"

namespace orvanta::context::detail
{
    /** The kit look-and-feel in effect for c. Anything else is a wiring mistake by the owner, and
        the reference cast says so loudly with std::bad_cast. */
    inline orvanta::context::LookAndFeel& kitLookAndFeel (juce::Component& c)
    {
        return dynamic_cast<orvanta::context::LookAndFeel&> (c.getLookAndFeel());
    }

    inline bool isPlainEscape (const juce::KeyPress& key)
    {
        const auto held = juce::ModifierKeys::shiftModifier | juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier
                          | juce::ModifierKeys::commandModifier;
        return key.isKeyCode (juce::KeyPress::escapeKey) && (key.getModifiers().getRawFlags() & held) == 0;
    }

    /** Shows overlay beside parent, exactly over it and at its scale: a sibling, so the parent's
        own transform is not applied twice. */
    inline void placeOver (juce::Component& overlay, juce::Component& parent)
    {
        overlay.setVisible (true);
        auto* host = parent.getParentComponent() != nullptr ? parent.getParentComponent() : &parent;
        host->addAndMakeVisible (overlay);
        overlay.setBounds (0, 0, parent.getWidth(), parent.getHeight());
        overlay.setTransform (parent.getTransform());
    }
}
