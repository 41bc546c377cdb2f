// The factory presets as the LV2 bundle gives them to hosts (velmora-lv2-presets): each preset's
// state blob restores it through the plug-in's state as the preset manager loads it, and each keeps
// the URI that hosts' sessions store.

#include "PluginProcessor.h"
#include "support/ProcessorFixture.h"
#include "PresetTurtle.h"
#include "state/FactoryPresets.h"

#include <gtest/gtest.h>

using namespace vlm;

namespace
{
    // Base string for every preset and bank URI; each expected URI below extends it character for
    // character, so changing it changes all of them.
    const juce::String pluginUri { "https://orvanta.audio/plugins/velmora" };
}

// Each factory preset is loaded two ways: by index through one processor's preset manager, and
// from its state blob into a fresh processor. Both must give the same 41 parameter values and the
// same current preset.
TEST (Lv2Presets, EachStateBlobRestoresItsPresetAsTheManagerLoadsIt)
{
    const auto presets = factoryPresets();
    // The bank holds 32 presets, matching the registry count checked in the preset bank tests.
    ASSERT_EQ (presets.size(), 32u);

    for (const auto& preset : presets)
    {
        SCOPED_TRACE ((preset.category + " / " + preset.name).toStdString());

        ReverbPluginAudioProcessor loaded;
        auto& loadedManager = loaded.getPresetManager();
        // The entry is matched on category and name among factory entries only, so a user preset
        // with the same name cannot be picked instead.
        const auto entry =
            std::find_if (loadedManager.getEntries().begin(), loadedManager.getEntries().end(),
                          [&] (const auto& e) { return e.isFactory && e.category == preset.category && e.name == preset.name; });
        ASSERT_NE (entry, loadedManager.getEntries().end());
        // This is the entry's position in the manager's full list, and the restored manager must
        // report the same index.
        const auto index = (int) std::distance (loadedManager.getEntries().begin(), entry);
        loadedManager.loadPresetAtIndex (index);

        // A separate processor, so its values can come only from the blob and not from the manager
        // load above.
        ReverbPluginAudioProcessor restored;
        const auto blob = preset.stateBlob();
        restored.setStateInformation (blob.getData(), (int) blob.getSize());

        // Both processors are compared as whole sets of values, so one wrong parameter fails the
        // check.
        const auto values = parameterValues (restored);
        EXPECT_EQ (values.size(), 41u);
        EXPECT_EQ (values, parameterValues (loaded));

        // The blob also carries the preset's identity, so restoring must set the manager's name,
        // category and index as well as the parameters.
        const auto& manager = restored.getPresetManager();
        EXPECT_EQ (manager.getCurrentName(), preset.name);
        EXPECT_EQ (manager.getCurrentCategory(), preset.category);
        EXPECT_EQ (manager.getCurrentIndex(), index);
    }
}

// The cases show how URIs are slugged: lower case, with spaces, "&" and " - " collapsed to single
// hyphens, so "Keys & Piano" becomes "keys-piano" under "/presets/".
TEST (Lv2Presets, UrisStayAsSessionsStoreThem)
{
    struct Case
    {
        const char* category;
        const char* name;
        const char* uri;
    };
    const Case cases[] {
        { "Vocals", "Backing - Soft Hall", "https://orvanta.audio/plugins/velmora/presets/vocals/backing-soft-hall" },
        { "Keys & Piano", "Electric Piano - Silk Plate",
          "https://orvanta.audio/plugins/velmora/presets/keys-piano/electric-piano-silk-plate" },
        { "Mix Bus", "Mix - Subtle Depth", "https://orvanta.audio/plugins/velmora/presets/mix-bus/mix-subtle-depth" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (lv2::presetUri (pluginUri, { c.category, c.name, {} }), c.uri);

    EXPECT_EQ (lv2::bankUri (pluginUri, "Drums & Percussion"), "https://orvanta.audio/plugins/velmora/presets/drums-percussion");

    // Every factory preset needs a distinct URI; insert's second is false on a clash, and the
    // streamed URI names it.
    std::set<juce::String> uris;
    for (const auto& preset : factoryPresets())
        EXPECT_TRUE (uris.insert (lv2::presetUri (pluginUri, preset)).second) << lv2::presetUri (pluginUri, preset);
}
