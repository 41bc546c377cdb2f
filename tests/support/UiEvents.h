#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <string>

namespace vlm
{
    // Pieces for driving controls as a user and watching them as a host.

    /** Records what a host sees of one parameter: b(egin), v(alue), e(nd). */
    struct HostLog : juce::AudioProcessorParameter::Listener
    {
        explicit HostLog (juce::AudioProcessorParameter& p) : param (p) { param.addListener (this); }
        ~HostLog() override { param.removeListener (this); }

        void parameterValueChanged (int, float) override { events += 'v'; }
        void parameterGestureChanged (int, bool starting) override
        {
            events += starting ? 'b' : 'e';
            depth += starting ? 1 : -1;
            maxDepth = std::max (maxDepth, depth);
        }

        juce::AudioProcessorParameter& param;
        std::string events;
        int depth = 0, maxDepth = 0;
    };

    inline juce::MouseEvent mouse (juce::Component& c, juce::Point<float> at, juce::Point<float> down, juce::ModifierKeys mods = {},
                                   int clicks = 1)
    {
        const auto now = juce::Time::getCurrentTime();
        return { juce::Desktop::getInstance().getMainMouseSource(),
                 at,
                 mods,
                 0.0f,
                 0.0f,
                 0.0f,
                 0.0f,
                 0.0f,
                 &c,
                 &c,
                 now,
                 down,
                 now,
                 clicks,
                 at != down };
    }

    /** A press and release in the middle of a component. */
    inline void click (juce::Component& c)
    {
        const auto centre = c.getLocalBounds().getCentre().toFloat();
        c.mouseDown (mouse (c, centre, centre));
        c.mouseUp (mouse (c, centre, centre));
    }
}
