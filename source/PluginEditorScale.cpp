#include "PluginEditor.h"

#include "PluginProcessor.h"
#include "ui/VlmLayout.h"

#include <cmath>

// Window scaling: the surface and its overlays are laid out once on the canvas; the window is the
// canvas times the stored scale, applied to them as a transform.
namespace vlm
{
    namespace
    {
        const juce::Identifier uiScaleID { "uiScale" };
    }

    void ReverbPluginAudioProcessorEditor::resized()
    {
        const auto canvas = ui::layout::r_window.toNearestInt();
        surface.setBounds (canvas);
        valueOverlay.setBounds (canvas);
    }

    void ReverbPluginAudioProcessorEditor::applyScale()
    {
        auto s = (float) (double) reverbProcessor.apvts.state.getProperty (uiScaleID, 1.0);

        // A damaged state or preset file may carry any text here.
        if (! std::isfinite (s))
            s = 1.0f;

        s = s < 0.75f ? 0.75f : std::min (s, 1.5f);

        surface.setSizePercent (juce::roundToInt (100.0f * s));
        surface.repaint();

        const auto transform = std::abs (s - 1.0f) < 0.001f ? juce::AffineTransform() : juce::AffineTransform::scale (s);
        surface.setTransform (transform);
        valueOverlay.setTransform (transform);

        setBounds (getX(), getY(), juce::roundToInt ((float) ui::layout::canvasWidth * s),
                   juce::roundToInt ((float) ui::layout::canvasHeight * s));
    }

    void ReverbPluginAudioProcessorEditor::chooseWindowSize (int percent)
    {
        reverbProcessor.apvts.state.setProperty (uiScaleID, percent / 100.0, nullptr);
        applyScale();
    }
}
