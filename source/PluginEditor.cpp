#include "PluginEditor.h"

#include "PluginProcessor.h"
#include "state/PresetFile.h"
#include "ui/VlmFonts.h"
#include "ui/VlmLayout.h"

#include <cmath>

namespace vlm
{
    namespace
    {
        const juce::Identifier uiScaleID { "uiScale" };
        constexpr int designWidth = 1200, designHeight = 880;

        const juce::String dotSeparator = juce::String::fromUTF8 ("  \xc2\xb7  ");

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
            valueOverlay.onAccept = [accept] (const juce::String& text)
            {
                if (accept)
                    accept (text);
            };
            valueOverlay.field.setText (initial, false);
            valueOverlay.field.selectAll();
            valueOverlay.setVisible (true);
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
        applyScale();
        startTimer (40);
    }

    ReverbPluginAudioProcessorEditor::~ReverbPluginAudioProcessorEditor()
    {
        stopTimer();
        setLookAndFeel (nullptr);
    }

    //==============================================================================
    void ReverbPluginAudioProcessorEditor::resized()
    {
        surface.setBounds (0, 0, designWidth, designHeight);
        valueOverlay.setBounds (0, 0, designWidth, designHeight);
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

        setBounds (getX(), getY(), juce::roundToInt (designWidth * s), juce::roundToInt (designHeight * s));
    }

    void ReverbPluginAudioProcessorEditor::chooseWindowSize (int percent)
    {
        reverbProcessor.apvts.state.setProperty (uiScaleID, percent / 100.0, nullptr);
        applyScale();
    }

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
        surface.refresh();

        if (flashTicks > 0 && --flashTicks == 0)
            repaintFlash();

        if (auto* peer = getPeer())
            peer->performAnyPendingRepaintsNow();
    }

    void ReverbPluginAudioProcessorEditor::showFlash (const juce::String& text)
    {
        flashText = text;
        flashTicks = flashDurationTicks;
        repaintFlash();
    }

    void ReverbPluginAudioProcessorEditor::repaintFlash()
    {
        const auto scale = (float) getWidth() / (float) designWidth;
        repaint (flashBox.expanded (2.0f).transformedBy (juce::AffineTransform::scale (scale)).getSmallestIntegerContainer());
    }

    void ReverbPluginAudioProcessorEditor::paintOverChildren (juce::Graphics& g)
    {
        if (flashTicks <= 0 || flashText.isEmpty())
            return;

        g.addTransform (juce::AffineTransform::scale ((float) getWidth() / (float) designWidth));

        const auto box = flashBox;
        const auto shadow = juce::Colours::black.withAlpha ((juce::uint8) 0x8c);

        g.setColour (vlm::ui::layout::glass);
        g.fillRoundedRectangle (box, 6.0f);
        g.setColour (shadow);
        g.fillRect (406.0f, 784.0f, 388.0f, 1.5f);
        g.setColour (vlm::ui::layout::lcdMain.withAlpha ((juce::uint8) 0x1a));
        g.fillRect (406.0f, 819.0f, 388.0f, 1.0f);
        g.setColour (shadow);
        g.drawRect (box, 1.0f);

        vlm::ui::Surface::drawText (g, flashText, box, 14.0f, 0.06f, vlm::ui::layout::lcdMain, juce::Justification::centred);
    }

    //==============================================================================
    void ReverbPluginAudioProcessorEditor::post (std::function<void (ReverbPluginAudioProcessorEditor&)> action)
    {
        // The host may close the window between a menu's result and this message.
        juce::MessageManager::callAsync (
            [safe = juce::Component::SafePointer<ReverbPluginAudioProcessorEditor> (this), action = std::move (action)]
            {
            if (auto* editor = safe.getComponent())
                action (*editor);
        });
    }

    void ReverbPluginAudioProcessorEditor::stepProgram (int delta)
    {
        reverbProcessor.getPresetManager().stepPreset (delta);
        syncPresetName();
    }

    juce::PopupMenu ReverbPluginAudioProcessorEditor::programListMenu (const std::vector<PresetManager::Entry>& entries, int currentIndex)
    {
        juce::PopupMenu top, sub;
        top.setLookAndFeel (&lookAndFeel);
        juce::String category;

        // A sub-menu per run of one category, in list order.
        const auto flush = [&]
        {
            if (sub.containsAnyActiveItems())
            {
                sub.setLookAndFeel (&lookAndFeel);
                top.addSubMenu (category.isNotEmpty() ? category : juce::String ("General"), sub);
            }

            sub.clear();
        };

        for (int j = 0; j < (int) entries.size(); ++j)
        {
            const auto& entry = entries[(size_t) j];

            if (j == 0)
                category = entry.category;
            else if (entry.category != category)
            {
                flush();
                category = entry.category;
            }

            sub.addItem (j + 1, entry.name, true, j == currentIndex);
        }

        flush();
        return top;
    }

    void ReverbPluginAudioProcessorEditor::showPresetList()
    {
        const auto& presets = reverbProcessor.getPresetManager();
        auto menu = programListMenu (presets.getEntries(), presets.getCurrentIndex());
        const auto& anchor = surface.key (ui::Surface::Key::programName);

        menu.showMenuAsync (juce::PopupMenu::Options()
                                .withParentComponent (&surface)   // so the menu takes the window's scale
                                .withTargetScreenArea (anchor.getScreenBounds())
                                .withMinimumWidth (std::max (250, anchor.getWidth())),
                            [safe = juce::Component::SafePointer<ReverbPluginAudioProcessorEditor> (this)] (int result)
                            {
            if (result >= 1 && safe != nullptr)
                safe->post ([result] (ReverbPluginAudioProcessorEditor& editor) { editor.loadProgram (result - 1); });
        });
    }

    void ReverbPluginAudioProcessorEditor::loadProgram (int index)
    {
        reverbProcessor.getPresetManager().loadPresetAtIndex (index);
        syncPresetName();
    }

    juce::PopupMenu ReverbPluginAudioProcessorEditor::mainMenu()
    {
        juce::PopupMenu menu;
        menu.setLookAndFeel (&lookAndFeel);
        menu.addSectionHeader ("Velmora " JucePlugin_VersionString);
        menu.addItem (resetToInit, "Reset to Init");
        menu.addSeparator();
        menu.addItem (fontNotice, "Font notice");
        menu.addItem (about, "About Velmora");
        return menu;
    }

    void ReverbPluginAudioProcessorEditor::showMainMenu()
    {
        mainMenu().showMenuAsync (juce::PopupMenu::Options()
                                      .withParentComponent (&surface)   // so the menu takes the window's scale
                                      .withTargetScreenArea (surface.key (ui::Surface::Key::menu).getScreenBounds())
                                      .withMinimumWidth (250),
                                  [safe = juce::Component::SafePointer<ReverbPluginAudioProcessorEditor> (this)] (int result)
                                  {
            if (result > 0 && safe != nullptr)
                safe->post ([result] (ReverbPluginAudioProcessorEditor& editor) { editor.performMenuItem (result); });
        });
    }

    void ReverbPluginAudioProcessorEditor::performMenuItem (int item)
    {
        auto& presets = reverbProcessor.getPresetManager();

        switch (item)
        {
            case resetToInit:
            {
                const auto& entries = presets.getEntries();
                const auto init = std::find_if (entries.begin(), entries.end(), [] (const PresetManager::Entry& e) { return e.isInit; });

                if (init != entries.end())
                    presets.loadPresetAtIndex ((int) std::distance (entries.begin(), init));

                syncPresetName();
                showFlash ("Factory state restored");
                break;
            }

            case about:
                openInfo ("ABOUT VELMORA", "Velmora " JucePlugin_VersionString + dotSeparator + "Orvanta Audio" + dotSeparator
                                               + "A four-band reverb: the input is split at three crossovers and every band "
                                                 "runs through a reverb of its own before the bands are summed again."
                                               + dotSeparator + "Free software under the GNU GPL 3 or later, without warranty.");
                break;

            case fontNotice:
                openInfo ("FONT NOTICE", "Space Grotesk" + dotSeparator + "Copyright 2020 The Space Grotesk Project Authors" + dotSeparator
                                             + "SIL Open Font License 1.1");
                break;

            default:
                break;
        }
    }

    void ReverbPluginAudioProcessorEditor::openInfo (const juce::String& title, const juce::String& body)
    {
        infoOverlay.open (surface, title, body);
    }

    //==============================================================================
    void ReverbPluginAudioProcessorEditor::beginSave()
    {
        fileOverlay.open (surface, "VELMORA / SAVE PRESET", reverbProcessor.getPresetManager().getPresetsDirectory(), "*.xml", true,
                          [this] (const juce::File& f) { return saveTo (f); });
    }

    void ReverbPluginAudioProcessorEditor::beginLoad()
    {
        fileOverlay.open (surface, "VELMORA / LOAD PRESET", reverbProcessor.getPresetManager().getPresetsDirectory(), "*.xml", false,
                          [this] (const juce::File& f) { return loadFrom (f); });
    }

    juce::String ReverbPluginAudioProcessorEditor::saveTo (const juce::File& file)
    {
        auto& presets = reverbProcessor.getPresetManager();
        const auto folder = presets.getPresetsDirectory();

        if (! PresetFile::samePath (file.getParentDirectory(), folder))
            return "Save in the user preset folder shown above.";

        // Whatever extension was typed, a preset is an .xml file.
        const auto name = file.getFileNameWithoutExtension();

        if (name.isNotEmpty())
        {
            if (! PresetFile::save (reverbProcessor.apvts, folder.getChildFile (name + ".xml")))
                return "Could not write the preset. Check that the folder is writable and the disk is not full.";

            presets.userPresetSaved (name);
        }

        syncPresetName();
        return {};
    }

    juce::String ReverbPluginAudioProcessorEditor::loadFrom (const juce::File& file)
    {
        if (! PresetFile::load (reverbProcessor.apvts, file))
            return "Could not read this preset.";

        reverbProcessor.getPresetManager().presetFileLoaded (file);
        syncPresetName();
        return {};
    }
}
