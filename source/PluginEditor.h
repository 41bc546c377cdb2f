#pragma once

#include "state/PresetManager.h"
#include "ui/VlmContext.h"
#include "ui/VlmSurface.h"
#include "ui/VlmTheme.h"
#include "ui/VlmValueOverlay.h"
#include "ui/context/FileOverlay.h"
#include "ui/context/InfoOverlay.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace vlm
{
    class ReverbPluginAudioProcessor;

    /** The plug-in window: the control surface, scaled as a whole to one of four sizes, with the
        overlays for typed values, preset files and notices, the program strip's actions and menus,
        and a short status message. */
    class ReverbPluginAudioProcessorEditor : public juce::AudioProcessorEditor, private juce::Timer
    {
    public:
        explicit ReverbPluginAudioProcessorEditor (ReverbPluginAudioProcessor&);
        ~ReverbPluginAudioProcessorEditor() override;

        void paintOverChildren (juce::Graphics&) override;
        void timerCallback() override;

        /** Shows the preset manager's current program on the surface. */
        void syncPresetName();

        /** Copies the current program's name to the surface without repainting. */
        void copyPresetName();

        /** Runs an action later on the message thread, only if this editor still exists then. */
        void post (std::function<void (ReverbPluginAudioProcessorEditor&)> action);

        /** Shows a status text over the hint line for flashDurationTicks ticks. */
        void showFlash (const juce::String& text);
        void repaintFlash();

        static constexpr int flashDurationTicks = 45;

        //==============================================================================
        // Window scaling (PluginEditorScale.cpp)

        void resized() override;

        /** Sizes the window and scales the children from the stored uiScale (1.0 when absent). */
        void applyScale();

        void chooseWindowSize (int percent);

        //==============================================================================
        // The program strip and the menus (PluginEditorMenus.cpp)

        /** Steps through the list by -1 or +1, wrapping; from entry 0 when none is current. */
        void stepProgram (int delta);

        /** Loads a list entry and shows its name. */
        void loadProgram (int index);

        /** The program list of these entries: one sub-menu per run of a category, item ID = list
            index + 1, the current entry ticked. */
        juce::PopupMenu programListMenu (const std::vector<PresetManager::Entry>& entries, int currentIndex);
        void showPresetList();

        juce::PopupMenu mainMenu();
        void showMainMenu();

        /** The main menu's actions, by item ID. */
        enum MenuItem
        {
            resetToInit = 1,
            about = 2,
            fontNotice = 4
        };
        void performMenuItem (int item);

        /** Shows the info overlay over the surface, at its scale. */
        void openInfo (const juce::String& title, const juce::String& body);

        //==============================================================================
        // Saving and loading preset files (PluginEditorPresetFiles.cpp)

        void beginSave();
        void beginLoad();

        /** The file overlay's commits: an empty text accepts the file, anything else is shown. */
        juce::String saveTo (const juce::File&);
        juce::String loadFrom (const juce::File&);

        //==============================================================================
        orvanta::context::FileOverlay fileOverlay;
        orvanta::context::InfoOverlay infoOverlay;
        ReverbPluginAudioProcessor& reverbProcessor;   // the base keeps it as a plain AudioProcessor
        vlm::ui::VlmLookAndFeel lookAndFeel;
        vlm::ui::Context context;
        vlm::ui::Surface surface;
        vlm::ui::ValueOverlay valueOverlay;
        juce::String flashText;
        int flashTicks = 0;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ReverbPluginAudioProcessorEditor)
    };
}
