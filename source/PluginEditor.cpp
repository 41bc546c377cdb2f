/*
 * Builds the plug-in window. The constructor routes the context's value requests to the value
 * overlay and the surface's program-strip and menu callbacks to editor methods, then sizes the
 * window and starts a 40 ms timer. Each tick copies the current program name, refreshes the
 * surface, counts the status flash down and flushes pending repaints. The flash is drawn over the
 * children in canvas coordinates scaled to the window's width, and lasts flashDurationTicks ticks
 * (45 × 40 ms = 1.8 s).
 */
#include "PluginEditor.h"

#include "PluginProcessor.h"
#include "ui/VlmLayout.h"

// The window itself: its children and their wiring, the 40 ms tick and the status flash.
// Scaling, the menus and the preset files each have a file of their own (PluginEditor*.cpp).
namespace vlm
{
    namespace
    {
        /** Where the status flash is drawn, on the canvas. */
        const juce::Rectangle<float> flashBox { 400.0f, 784.0f, 400.0f, 36.0f };
    }

    ReverbPluginAudioProcessorEditor::ReverbPluginAudioProcessorEditor (ReverbPluginAudioProcessor& p) :
        juce::AudioProcessorEditor (p), reverbProcessor (p), context (p), surface (context)
    {
        setLookAndFeel (&lookAndFeel);

        context.requestValue =
            [this] (const juce::String& title, const juce::String& initial, std::function<void (const juce::String&)> accept)
        {
            valueOverlay.title = title;
            // The wrapper checks accept, so an empty callback is never called.
            valueOverlay.onAccept = [accept] (const juce::String& text)
            {
                if (accept)
                    accept (text);
            };
            valueOverlay.field.setText (initial, false);
            valueOverlay.field.selectAll();
            valueOverlay.setVisible (true);
            // toFront (false) raises the overlay without focusing it, and the next line then gives
            // the focus to the text field.
            valueOverlay.toFront (false);
            valueOverlay.field.grabKeyboardFocus();
            valueOverlay.repaint();
        };
        context.showHint = [this] (const juce::String& text) { surface.setHint (text); };

        surface.setMenuLookAndFeel (&lookAndFeel);
        surface.onProgramStep = [this] (int delta) { stepProgram (delta); };
        surface.onProgramList = [this] { showPresetList(); };
        surface.onSave = [this] { beginSave(); };
        surface.onLoad = [this] { beginLoad(); };
        surface.onMenu = [this] { showMainMenu(); };
        surface.onWindowSize = [this] (int percent) { chooseWindowSize (percent); };

        addAndMakeVisible (surface);
        addChildComponent (valueOverlay);

        syncPresetName();
        setWantsKeyboardFocus (false);
        setResizable (false, false);
        // The window gets its size before the first tick.
        applyScale();
        startTimer (40);
    }

    ReverbPluginAudioProcessorEditor::~ReverbPluginAudioProcessorEditor()
    {
        // The timer stops first so that no tick runs during teardown. Clearing the look and feel
        // leaves no pointer to the lookAndFeel member once it is destroyed.
        stopTimer();
        setLookAndFeel (nullptr);
    }

    //==============================================================================
    void ReverbPluginAudioProcessorEditor::copyPresetName()
    {
        auto& presets = reverbProcessor.getPresetManager();
        surface.setProgram (presets.getCurrentCategory(), presets.getCurrentName());
    }

    void ReverbPluginAudioProcessorEditor::syncPresetName()
    {
        copyPresetName();
        surface.repaintChanges();
    }

    void ReverbPluginAudioProcessorEditor::timerCallback()
    {
        // The program strip first; the surface's refresh then repaints all of one tick's changes.
        copyPresetName();
        // copyPresetName does not repaint, so the single refresh covers both changes.
        surface.refresh();

        // The count only moves while it is positive. The repaint at zero erases the flash, because
        // paintOverChildren then draws nothing.
        if (flashTicks > 0 && --flashTicks == 0)
            repaintFlash();

        if (auto* peer = getPeer())
            peer->performAnyPendingRepaintsNow();
    }

    void ReverbPluginAudioProcessorEditor::post (std::function<void (ReverbPluginAudioProcessorEditor&)> action)
    {
        // The host may close the window between a menu's result and this message.
        juce::MessageManager::callAsync (
            [safe = juce::Component::SafePointer<ReverbPluginAudioProcessorEditor> (this), action = std::move (action)]
            {
            // The SafePointer is null if the editor was deleted before the message arrived, and
            // the action is then dropped.
            if (auto* editor = safe.getComponent())
                action (*editor);
        });
    }

    //==============================================================================
    void ReverbPluginAudioProcessorEditor::showFlash (const juce::String& text)
    {
        flashText = text;
        flashTicks = flashDurationTicks;
        repaintFlash();
    }

    void ReverbPluginAudioProcessorEditor::repaintFlash()
    {
        const auto scale = (float) getWidth() / (float) ui::layout::canvasWidth;
        // Scale is the window width over the canvas width. The box is grown by 2 units to cover
        // its outline and rounded out to whole pixels.
        repaint (flashBox.expanded (2.0f).transformedBy (juce::AffineTransform::scale (scale)).getSmallestIntegerContainer());
    }

    void ReverbPluginAudioProcessorEditor::paintOverChildren (juce::Graphics& g)
    {
        if (flashTicks <= 0 || flashText.isEmpty())
            return;

        // From here on, all coordinates are canvas units and match flashBox.
        g.addTransform (juce::AffineTransform::scale ((float) getWidth() / (float) ui::layout::canvasWidth));

        const auto box = flashBox;
        const auto shadow = juce::Colours::black.withAlpha ((juce::uint8) 0x8c);

        g.setColour (vlm::ui::layout::glass);
        g.fillRoundedRectangle (box, 6.0f);
        g.setColour (shadow);
        // A shadow line along the top edge and a faint light line at the bottom edge of the box.
        g.fillRect (406.0f, 784.0f, 388.0f, 1.5f);
        g.setColour (vlm::ui::layout::lcdMain.withAlpha ((juce::uint8) 0x1a));
        g.fillRect (406.0f, 819.0f, 388.0f, 1.0f);
        g.setColour (shadow);
        g.drawRect (box, 1.0f);

        vlm::ui::Surface::drawText (g, flashText, box, 14.0f, 0.06f, vlm::ui::layout::lcdMain, juce::Justification::centred);
    }
}
