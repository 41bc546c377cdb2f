/*
 * Handles the program strip and the menus. Stepping and loading go to the preset manager and then
 * resync the surface's program name. The program list puts each run of consecutive entries with
 * one category into a sub-menu, and the main menu offers reset, the font notice and about. Both
 * menus open asynchronously, anchored to a surface key and scaled with it. Their results are
 * handed to post, so an action runs only if the editor still exists.
 */
#include "PluginEditor.h"

#include "PluginProcessor.h"

// The program strip's actions and the menus: stepping, the program list, the main menu and what
// its items do.
namespace vlm
{
    namespace
    {
        // The separator placed between the parts of the info overlays' texts.
        const juce::String dotSeparator = juce::String::fromUTF8 ("  \xc2\xb7  ");
    }

    void ReverbPluginAudioProcessorEditor::stepProgram (int delta)
    {
        reverbProcessor.getPresetManager().stepPreset (delta);
        syncPresetName();
    }

    void ReverbPluginAudioProcessorEditor::loadProgram (int index)
    {
        reverbProcessor.getPresetManager().loadPresetAtIndex (index);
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
            // The sub-menu holds only enabled items, so this skips runs with no entries. An empty
            // category is listed as "General".
            if (sub.containsAnyActiveItems())
            {
                sub.setLookAndFeel (&lookAndFeel);
                top.addSubMenu (category.isNotEmpty() ? category : juce::String ("General"), sub);
            }

            // Cleared after each run so the next run starts empty.
            sub.clear();
        };

        for (int j = 0; j < (int) entries.size(); ++j)
        {
            const auto& entry = entries[(size_t) j];

            // Only adjacent entries share a sub-menu. Categories A, A, B, A give three sub-menus:
            // A, B and A.
            if (j == 0)
                category = entry.category;
            else if (entry.category != category)
            {
                flush();
                category = entry.category;
            }

            // IDs start at 1 because a result of 0 means the menu was dismissed. The entry at
            // currentIndex is ticked.
            sub.addItem (j + 1, entry.name, true, j == currentIndex);
        }

        // The last run has no following category change, so it is flushed here.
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
            // Results of 1 and above map back to list indices by subtracting 1. Dismissal (0)
            // loads nothing.
            if (result >= 1 && safe != nullptr)
                safe->post ([result] (ReverbPluginAudioProcessorEditor& editor) { editor.loadProgram (result - 1); });
        });
    }

    //==============================================================================
    juce::PopupMenu ReverbPluginAudioProcessorEditor::mainMenu()
    {
        juce::PopupMenu menu;
        menu.setLookAndFeel (&lookAndFeel);
        // The header shows the plug-in's build version string.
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
                // The first entry flagged isInit is the one loaded, when one exists.
                const auto init = std::find_if (entries.begin(), entries.end(), [] (const PresetManager::Entry& e) { return e.isInit; });

                if (init != entries.end())
                    presets.loadPresetAtIndex ((int) std::distance (entries.begin(), init));

                // The name is resynced and the flash shown after the reset step.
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

            // Unknown IDs do nothing.
            default:
                break;
        }
    }

    void ReverbPluginAudioProcessorEditor::openInfo (const juce::String& title, const juce::String& body)
    {
        // The overlay opens over the surface so it takes the surface's scale.
        infoOverlay.open (surface, title, body);
    }
}
