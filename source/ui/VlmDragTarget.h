#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace vlm::ui
{
    /** Maps vertical mouse movement to a parameter's normalised value, resets on double-click and
        brackets every change in a host gesture. */
    class DragTarget : public juce::Component
    {
    public:
        DragTarget();

        /** A control that goes away mid-drag (its window closed) still ends the host's gesture. */
        ~DragTarget() override;

        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void mouseDoubleClick (const juce::MouseEvent&) override;
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

        virtual juce::RangedAudioParameter* target() = 0;
        virtual void valueChanged() {}
        virtual float travelPixels() const { return 180.0f; }

        /** One complete change to a normalised value, as a screen reader or the wheel makes it. */
        void setNormalised (float value);

        float startValue = 0.0f;
        bool dragging = false;

        /** The parameter whose gesture the drag holds open, while `dragging`. */
        juce::RangedAudioParameter* gestureParameter = nullptr;

    private:
        void written();
        void endGesture();

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DragTarget)
    };
}
