/*
 * Tests how the editor ties into its processor. It covers the window scale stored on the parameter
 * state tree, stepping through presets, the program and main menus, the reset flash, the info
 * overlay, posted actions, and saving and loading preset files. The EditorTest fixture clears the
 * user preset folder before and after each test. It opens editors on demand with open, which
 * replaces any earlier one. Helpers find a list entry by category and name, make an entry current
 * or restore a state naming a preset the list lacks, and read band 0's decay straight from the
 * parameter state. Posted messages are delivered by pumping the system queue directly.
 */
#include "PluginEditor.h"
#include "PluginProcessor.h"
#include "support/UiEvents.h"

#include <gtest/gtest.h>

#include <memory>

using namespace vlm;
using vlm::ui::Surface;

namespace juce
{
    // The framework's own message pump; plug-in builds leave out the modal loops that wrap it.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
    // Dispatches until the queue reports nothing pending, so every message posted so far has run
    // before the caller checks its effect.
    void deliverPostedMessages()
    {
        while (juce::dispatchNextMessageOnSystemQueue (true))
        {}
    }

    // The state-tree property under which the window scale is kept, as a factor such as 1.25.
    const juce::Identifier uiScale { "uiScale" };

    struct EditorTest : ::testing::Test
    {
        // Deleting the folder on both sides keeps one test's saved presets out of the next test's
        // list.
        EditorTest() { folder().deleteRecursively(); }

        ~EditorTest() override
        {
            // The editor is destroyed before the folder is removed, while the processor it refers
            // to still exists.
            editor.reset();
            folder().deleteRecursively();
        }

        ReverbPluginAudioProcessorEditor& open()
        {
            // The new editor is built before the assignment destroys any previous one, so for a
            // moment both exist on the same processor.
            editor = std::make_unique<ReverbPluginAudioProcessorEditor> (processor);
            return *editor;
        }

        PresetManager& presets() { return processor.getPresetManager(); }
        juce::File folder() { return presets().getPresetsDirectory(); }

        // Linear search that returns -1 when no entry matches both the category and the name.
        int indexOf (const juce::String& category, const juce::String& name)
        {
            const auto& entries = presets().getEntries();

            for (size_t i = 0; i < entries.size(); ++i)
                if (entries[i].category == category && entries[i].name == name)
                    return (int) i;

            return -1;
        }

        /** Makes a list entry current; -1 a preset the list does not hold (a restored state that
            names a deleted user preset). */
        void makeCurrent (int index)
        {
            if (index < 0)
                presets().stateRestored ("Gone", "User");
            else
                presets().loadPresetAtIndex (index);
        }

        juce::String program() { return editor->surface.getProgramCategory() + " / " + editor->surface.getProgramName(); }

        float decay0() { return processor.apvts.getRawParameterValue (ParamIDs::band (0, ParamIDs::decay))->load(); }

        ReverbPluginAudioProcessor processor;
        std::unique_ptr<ReverbPluginAudioProcessorEditor> editor;
    };
}

TEST_F (EditorTest, WindowFollowsTheStoredScale)
{
    // Each row gives a stored uiScale with the expected editor size and percent. The scale is
    // clamped to 75..150 %: 3.0 gives 150 %, while 0.5 and "bogus" give 75 %. An absent property
    // and the text "nan" fall back to 100 %.
    const struct
    {
        juce::var stored;
        int width, height, percent;
    } rows[] {
        { {}, 1200, 880, 100 },    { 1.25, 1500, 1100, 125 }, { 3.0, 1800, 1320, 150 },
        { 0.5, 900, 660, 75 },     { "bogus", 900, 660, 75 },   // reads as 0, clamped up
        { "nan", 1200, 880, 100 },                              // a damaged file's text: the default size
    };

    for (const auto& row : rows)
    {
        if (row.stored.isVoid())
            processor.apvts.state.removeProperty (uiScale, nullptr);
        else
            processor.apvts.state.setProperty (uiScale, row.stored, nullptr);

        auto& e = open();
        EXPECT_EQ (e.getWidth(), row.width) << row.stored.toString();
        EXPECT_EQ (e.getHeight(), row.height) << row.stored.toString();
        EXPECT_EQ (e.surface.getSizePercent(), row.percent) << row.stored.toString();
        // In every row the surface keeps its 1200 × 880 layout and is scaled only through its
        // transform, which the value overlay shares.
        EXPECT_EQ (e.surface.getBounds(), juce::Rectangle<int> (0, 0, 1200, 880));
        EXPECT_EQ (e.surface.getTransform(), e.valueOverlay.getTransform());
        EXPECT_EQ (e.surface.getTransform().isIdentity(), row.percent == 100);
    }
}

TEST_F (EditorTest, SizeKeysStoreTheScaleOnTheStateTree)
{
    struct Counter : juce::ValueTree::Listener
    {
        // Adds one for each change to uiScale and ignores every other property.
        void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& id) override { count += id == uiScale; }
        int count = 0;
    } counter;

    auto& e = open();
    processor.apvts.state.addListener (&counter);

    e.surface.onWindowSize (125);
    EXPECT_EQ ((double) processor.apvts.state[uiScale], 1.25);
    EXPECT_EQ (e.getWidth(), 1500);
    EXPECT_EQ (e.surface.getTransform(), juce::AffineTransform::scale (1.25f));

    e.surface.onWindowSize (125);   // the same size again: nothing for the tree's listeners
    e.surface.onWindowSize (75);
    EXPECT_EQ (e.getHeight(), 660);
    // Two notifications in all: 125 and then 75. Repeating 125 left the tree untouched.
    EXPECT_EQ (counter.count, 2);

    processor.apvts.state.removeListener (&counter);
}

TEST_F (EditorTest, ProgramStepsWrapAndCountFromTheFirstEntryWhenNoneIsCurrent)
{
    auto& e = open();
    const auto last = (int) presets().getEntries().size() - 1;

    // current is the entry made current first, with -1 for a preset missing from the list. delta
    // is the step, and loaded is the index expected afterwards. Steps wrap at both ends. With no
    // current entry the step counts from entry 0, so +1 gives 1 and -1 wraps to the last entry.
    const struct
    {
        int current;
        int delta;
        int loaded;
    } rows[] {
        { last, +1, 0 }, { 0, -1, last }, { 3, +1, 4 }, { -1, +1, 1 }, { -1, -1, last },
    };

    for (const auto& row : rows)
    {
        makeCurrent (row.current);
        e.surface.onProgramStep (row.delta);

        EXPECT_EQ (presets().getCurrentIndex(), row.loaded) << row.current << " " << row.delta;
        EXPECT_EQ (e.surface.getProgramName(), presets().getEntries()[(size_t) row.loaded].name);
    }
}

TEST_F (EditorTest, ProgramListGroupsRunsOfACategory)
{
    auto& e = open();
    // Five made-up entries; an empty category is listed under General, as the expected lines show.
    std::vector<PresetManager::Entry> entries (5);
    const char* categories[] { "", "Halls", "Halls", "Plates", "" };

    for (size_t i = 0; i < entries.size(); ++i)
    {
        entries[i].category = categories[i];
        entries[i].name = "P" + juce::String ((int) i);
    }

    // Index 2 is passed as current, so P2 is the ticked item.
    const auto menu = e.programListMenu (entries, 2);

    juce::StringArray seen;

    for (juce::PopupMenu::MenuItemIterator top (menu); top.next();)
    {
        auto& item = top.getItem();
        ASSERT_NE (item.subMenu, nullptr);
        juce::String line = item.text + ":";

        for (juce::PopupMenu::MenuItemIterator sub (*item.subMenu); sub.next();)
        {
            const auto& entry = sub.getItem();
            line << " " << entry.itemID << "=" << entry.text << (entry.isTicked ? "*" : "");
        }

        seen.add (line);
    }

    // Consecutive entries of one category share a submenu, while separate runs get their own, so
    // General appears twice. Item IDs are list indices plus one.
    EXPECT_EQ (seen, juce::StringArray ({ "General: 1=P0", "Halls: 2=P1 3=P2*", "Plates: 4=P3", "General: 5=P4" }));

    // An empty list with no current entry gives an empty menu.
    EXPECT_EQ (e.programListMenu ({}, -1).getNumItems(), 0);

    // A manager that has not scanned any presets has no entries, so a step leaves its index at -1.
    PresetManager unscanned (processor.apvts);
    unscanned.stepPreset (1);   // nothing to step through
    EXPECT_EQ (unscanned.getCurrentIndex(), -1);
}

TEST_F (EditorTest, MainMenuItems)
{
    const auto menu = open().mainMenu();
    juce::StringArray seen;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        // Section headers are written in brackets, separators as '-', and other items as ID and
        // text. The IDs are the editor's menu constants, not positions.
        seen.add (item.isSeparator ? "-" : item.isSectionHeader ? "[" + item.text + "]" : juce::String (item.itemID) + " " + item.text);
    }

    EXPECT_EQ (
        seen, juce::StringArray ({ "[Velmora " JucePlugin_VersionString "]", "1 Reset to Init", "-", "4 Font notice", "2 About Velmora" }));
}

TEST_F (EditorTest, ResetToInitFlashesFor45Ticks)
{
    auto& e = open();
    ASSERT_TRUE (presets().getEntries()[0].isInit);
    // Loading preset 5 and setting a 1.25 scale give reset something to undo. Afterwards only the
    // scale should survive.
    presets().loadPresetAtIndex (5);
    processor.apvts.state.setProperty (uiScale, 1.25, nullptr);

    e.performMenuItem (ReverbPluginAudioProcessorEditor::resetToInit);

    EXPECT_EQ (presets().getCurrentIndex(), 0);
    EXPECT_EQ (e.surface.getProgramName(), "Init");
    EXPECT_EQ ((double) processor.apvts.state[uiScale], 1.25);   // the window size is kept
    EXPECT_EQ (e.flashText, "Factory state restored");

    // The flash is still running before each of the 45 ticks, drops by one per tick, and reaches 0
    // after the last.
    for (int tick = 1; tick <= 45; ++tick)
    {
        EXPECT_GT (e.flashTicks, 0) << tick;
        e.timerCallback();
    }

    EXPECT_EQ (e.flashTicks, 0);
}

TEST_F (EditorTest, NoticesOpenOverTheSurfaceAtItsScale)
{
    processor.apvts.state.setProperty (uiScale, 1.5, nullptr);
    auto& e = open();

    // The overlay is a child of the editor itself, not of the surface, so it carries the 1.5 scale
    // as its own transform.
    e.performMenuItem (ReverbPluginAudioProcessorEditor::fontNotice);
    EXPECT_TRUE (e.infoOverlay.isVisible());
    EXPECT_EQ (e.infoOverlay.title, "FONT NOTICE");
    EXPECT_EQ (e.infoOverlay.body,
               juce::String::fromUTF8 (
                   "Space Grotesk  \xc2\xb7  Copyright 2020 The Space Grotesk Project Authors  \xc2\xb7  SIL Open Font License 1.1"));
    EXPECT_EQ (e.infoOverlay.getParentComponent(), &e);
    EXPECT_EQ (e.infoOverlay.getTransform(), juce::AffineTransform::scale (1.5f));

    e.performMenuItem (ReverbPluginAudioProcessorEditor::about);
    EXPECT_EQ (e.infoOverlay.title, "ABOUT VELMORA");
    EXPECT_TRUE (e.infoOverlay.body.startsWith ("Velmora " JucePlugin_VersionString)) << e.infoOverlay.body;
    EXPECT_TRUE (e.infoOverlay.body.contains ("Orvanta Audio"));
    EXPECT_TRUE (e.infoOverlay.body.endsWith ("Free software under the GNU GPL 3 or later, without warranty.")) << e.infoOverlay.body;
}

TEST_F (EditorTest, PostedActionsNeverReachAClosedEditor)
{
    auto& e = open();
    auto reached = 0;
    // Both actions posted to a live editor run once the queue is pumped.
    e.post ([&reached] (ReverbPluginAudioProcessorEditor&) { ++reached; });
    e.post ([&reached] (ReverbPluginAudioProcessorEditor&) { ++reached; });
    deliverPostedMessages();
    EXPECT_EQ (reached, 2);

    open().post ([&reached] (ReverbPluginAudioProcessorEditor&) { ++reached; });
    editor.reset();   // the host closes the window before the message arrives
    deliverPostedMessages();
    // The third action was posted to an editor that was destroyed before delivery, so it never
    // runs and the count stays at 2.
    EXPECT_EQ (reached, 2);
}

TEST_F (EditorTest, SaveWritesIntoTheUserFolderOnly)
{
    auto& e = open();

    const auto outside = juce::File::createTempFile ("elsewhere").getChildFile ("Mine.xml");
    // A path outside the user preset folder is refused with a message, and no file is written.
    EXPECT_EQ (e.saveTo (outside), "Save in the user preset folder shown above.");
    EXPECT_FALSE (outside.exists());

    processor.apvts.state.setProperty (uiScale, 1.25, nullptr);
    // An empty return means success. The .txt extension is replaced by .xml, and only the .xml
    // file exists.
    EXPECT_EQ (e.saveTo (folder().getChildFile ("Bright Hall.txt")), "");

    const auto written = folder().getChildFile ("Bright Hall.xml");
    ASSERT_TRUE (written.existsAsFile());
    EXPECT_FALSE (folder().getChildFile ("Bright Hall.txt").exists());
    EXPECT_TRUE (written.loadFileAsString().startsWith ("<?xml"));
    // The saved preset becomes current under the User category, at its position in the rescanned
    // list.
    EXPECT_EQ (program(), "User / Bright Hall");
    EXPECT_EQ (presets().getCurrentIndex(), indexOf ("User", "Bright Hall"));
    EXPECT_GE (presets().getCurrentIndex(), 0);

    // The folder's path compares without regard to case.
    EXPECT_EQ (e.saveTo (juce::File (folder().getFullPathName().toUpperCase()).getChildFile ("Dark.xml")), "");
    EXPECT_TRUE (folder().getChildFile ("Dark.xml").existsAsFile());
}

TEST_F (EditorTest, AFailedSaveIsReportedAndLeavesNoFile)
{
    auto& e = open();

    // Something that is not a folder sits where the preset folder belongs.
    folder().getParentDirectory().createDirectory();
    // A plain file sitting at the folder's path makes the save's directory creation fail.
    ASSERT_TRUE (folder().replaceWithText ("not a folder"));
    // The home folder around it also takes desktop libraries' hidden caches, written whenever they like.
    const auto everything = [this]
    { return folder().getParentDirectory().findChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, true); };
    // The listing leaves out hidden files, so a visible file left behind by the save is the only
    // thing that could change it.
    const auto before = everything();

    const auto message = e.saveTo (folder().getChildFile ("Lost.xml"));
    EXPECT_TRUE (message.startsWith ("Could not write the preset.")) << message;
    EXPECT_EQ (everything(), before);
    EXPECT_EQ (folder().loadFileAsString(), "not a folder");
    // After the failed save, both the surface and the preset manager still name Init.
    EXPECT_EQ (e.surface.getProgramName(), "Init");
    EXPECT_EQ (presets().getCurrentName(), "Init");
}

TEST_F (EditorTest, LoadAcceptsOnlyPresetDocuments)
{
    auto& e = open();
    const auto dir = juce::File::createTempFile ("velmora-load");
    dir.createDirectory();

    const auto before = decay0();
    // Text that is not XML, and XML whose root is not PARAMETERS, are both refused, and decay
    // keeps its value.
    const struct
    {
        const char* name;
        const char* text;
    } refused[] {
        { "notes.xml", "just some words" },
        { "foreign.xml", "<SETTINGS><PARAM id=\"band0.decay\" value=\"5000\"/></SETTINGS>" },
    };

    for (const auto& row : refused)
    {
        const auto f = dir.getChildFile (row.name);
        f.replaceWithText (row.text);
        EXPECT_EQ (e.loadFrom (f), "Could not read this preset.") << row.name;
        EXPECT_EQ (decay0(), before) << row.name;
    }

    EXPECT_EQ (e.loadFrom (dir.getChildFile ("missing.xml")), "Could not read this preset.");

    // A preset from outside the list: its file name, no category, no list position.
    const auto outside = dir.getChildFile ("Borrowed.xml");
    outside.replaceWithText ("<PARAMETERS><PARAM id=\"band0.decay\" value=\"2500\"/></PARAMETERS>");
    // A PARAMETERS document from anywhere is accepted. Its program takes the file name without
    // extension, with no category and no list index.
    EXPECT_EQ (e.loadFrom (outside), "");
    EXPECT_NEAR (decay0(), 2500.0f, 1.0f);
    EXPECT_EQ (e.surface.getProgramName(), "Borrowed");
    EXPECT_EQ (e.surface.getProgramCategory(), "");
    EXPECT_EQ (presets().getCurrentIndex(), -1);

    // With no list position, stepping counts from entry 0, so +1 loads entry 1.
    e.surface.onProgramStep (+1);
    EXPECT_EQ (presets().getCurrentIndex(), 1);

    dir.deleteRecursively();
}

TEST_F (EditorTest, WindowScaleTravelsWithThePresets)
{
    auto& e = open();
    e.surface.onWindowSize (125);
    ASSERT_EQ (e.saveTo (folder().getChildFile ("Big.xml")), "");
    // The scale is saved in the preset file as a uiScale attribute.
    EXPECT_TRUE (folder().getChildFile ("Big.xml").loadFileAsString().contains ("uiScale=\"1.25\""));

    // A factory preset has no scale: the next editor opens at 100 %; this one keeps its size.
    e.surface.onProgramStep (+1);
    // Keeps stepping until the current entry is a factory preset other than Init.
    while (presets().getEntries()[(size_t) presets().getCurrentIndex()].isInit
           || ! presets().getEntries()[(size_t) presets().getCurrentIndex()].isFactory)
        e.surface.onProgramStep (+1);

    // Loading that preset removed uiScale from the state, yet the open editor keeps its 1500-pixel
    // width.
    EXPECT_FALSE (processor.apvts.state.hasProperty (uiScale));
    EXPECT_EQ (e.getWidth(), 1500);

    // The user preset brings its scale back.
    EXPECT_EQ (e.loadFrom (folder().getChildFile ("Big.xml")), "");
    EXPECT_EQ ((double) processor.apvts.state[uiScale], 1.25);
    EXPECT_EQ (program(), "User / Big");

    // A fresh editor reads the restored 1.25 scale and opens 1500 wide.
    editor.reset();
    EXPECT_EQ (open().getWidth(), 1500);
}

TEST_F (EditorTest, ClosingTheWindowMidDragEndsTheHostGesture)
{
    const struct
    {
        const char* what;
        juce::String id;
    } rows[] {
        { "knob", ParamIDs::band (0, ParamIDs::size) },
        { "gain slider", ParamIDs::masterOutputGainDb },
    };

    for (const auto& row : rows)
    {
        auto& e = open();
        // The gain row drags the output gain slider, and the knob row drags knob (0, 1), the knob
        // for that row's parameter.
        juce::Component& control =
            row.id == ParamIDs::masterOutputGainDb ? static_cast<juce::Component&> (e.surface.gainSlider (true)) : e.surface.knob (0, 1);
        HostLog log (*processor.apvts.getParameter (row.id));

        control.mouseDown (mouse (control, { 5.0f, 5.0f }, { 5.0f, 5.0f }));
        control.mouseDrag (mouse (control, { 5.0f, 0.0f }, { 5.0f, 5.0f }));
        // Destroying the editor mid-drag must still end the gesture, so the log reads begin, one
        // value change, end.
        editor.reset();

        EXPECT_EQ (log.events, "bve") << row.what;
    }
}

TEST_F (EditorTest, MenusTakeTheWindowsScale)
{
    // Menus place themselves on a screen; ctest runs this once more on a virtual display.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "no display";

    // Each menu must come up at this 1.5 scale.
    processor.apvts.state.setProperty (uiScale, 1.5, nullptr);
    auto& e = open();

    const struct
    {
        const char* what;
        std::function<void()> show;
    } rows[] {
        { "main menu", [&] { e.showMainMenu(); } },
        { "program list", [&] { e.showPresetList(); } },
        { "algorithm menu", [&] { e.surface.openTypeMenu (2, &e.surface.bandKey (2, Surface::BandKey::typeName)); } },
    };

    for (const auto& row : rows)
    {
        row.show();

        juce::Component* menu = nullptr;

        // Menus are found as visible children named "menu" inside the surface, which is how they
        // take on its transform.
        for (auto* child : e.surface.getChildren())
            if (child->getName() == "menu" && child->isVisible())
                menu = child;

        ASSERT_NE (menu, nullptr) << row.what;
        EXPECT_FLOAT_EQ (juce::Component::getApproximateScaleFactorForComponent (menu), 1.5f) << row.what;
        // The menu must lie fully within the surface's bounds.
        EXPECT_TRUE (e.surface.getLocalBounds().contains (menu->getBounds())) << row.what;

        // Dismissing the menu and pumping messages closes it before the next row opens another.
        juce::PopupMenu::dismissAllActiveMenus();
        deliverPostedMessages();
    }
}
