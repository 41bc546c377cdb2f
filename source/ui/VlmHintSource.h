#pragma once

#include <juce_core/juce_core.h>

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
}
