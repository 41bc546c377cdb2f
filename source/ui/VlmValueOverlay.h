#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vlm::ui
{
    /** The small modal box in which a value is typed; covers the whole editor while shown. */
    class ValueOverlay : public juce::Component
    {
    public:
        ValueOverlay();

        /** Passes the trimmed text on and closes; blank text keeps the box open. */
        void accept();

        /** Closes without passing anything on. */
        void dismiss();

        bool keyPressed (const juce::KeyPress&) override;
        void mouseDown (const juce::MouseEvent&) override;
        void resized() override;
        void paint (juce::Graphics&) override;

        juce::TextEditor field;
        juce::TextButton setButton { "SET" }, cancelButton { "CANCEL" };
        juce::String title;
        std::function<void (const juce::String&)> onAccept;

    private:
        juce::Rectangle<int> panel() const;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ValueOverlay)
    };

    /** The surface's text-field style: medium face, panel colours, no outline. */
    void styleField (juce::TextEditor&, const juce::String& placeholder);
}
