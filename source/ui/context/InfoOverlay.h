#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orvanta::context
{
    /** The in-window message box: a dimmed backdrop, a panel with a title and a wrapped body, and
        a CLOSE button. Built once and hidden; open() shows it. Needs
        orvanta::context::LookAndFeel in effect. */
    class InfoOverlay : public juce::Component
    {
    public:
        InfoOverlay();
        ~InfoOverlay() override;

        void open (juce::Component& parent, juce::String title, juce::String body);

        void paint (juce::Graphics&) override;
        bool keyPressed (const juce::KeyPress&) override;
        void resized() override;

        juce::String title;
        juce::String body;
        juce::TextButton closeButton { "CLOSE" };

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InfoOverlay)
    };
}
