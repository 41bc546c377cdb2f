/*
 * Tests the preset list a processor's PresetManager builds: Init at index 0, 32 factory presets,
 * then the user folder's .xml files sorted ignoring case under "User". Each load must set or reset
 * every parameter, and an unusable entry or index must change neither values nor the current
 * index. UserFolderFixture writes files into the manager's own presets directory, rescans, and
 * removes them again on destruction. values() snapshots every ranged parameter in real units, and
 * randomise() scrambles them, so a load is judged by what it changed.
 */
#include "PluginProcessor.h"

#include <gtest/gtest.h>

using namespace vlm;

namespace
{
    /** A processor whose user preset folder holds exactly the given files (name -> text) when it
        scans; the folder is emptied again afterwards. */
    struct UserFolderFixture
    {
        // The default empty list gives a folder with no user files, which the fresh-list test
        // relies on.
        explicit UserFolderFixture (std::initializer_list<std::pair<const char*, juce::String>> files = {})
        {
            // The folder comes from the manager itself, so files land where it scans. The
            // processor has already scanned once, before these files existed.
            folder = processor->getPresetManager().getPresetsDirectory();
            for (const auto& [name, text] : files)
                folder.getChildFile (name).replaceWithText (text);

            // Scan again, as a new instance would, now that the files are there.
            processor->getPresetManager().rescanAll();
        }

        ~UserFolderFixture()
        {
            // Only plain files directly inside the folder are deleted. The folder itself is kept.
            for (const auto& f : folder.findChildFiles (juce::File::findFiles, false))
                f.deleteFile();
        }

        PresetManager& presets() { return processor->getPresetManager(); }

        // Raw values are in the parameters' own units, not normalised. A map keyed by paramID lets
        // two snapshots be compared with ==.
        std::map<juce::String, float> values()
        {
            std::map<juce::String, float> v;
            for (auto* p : processor->getParameters())
                if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
                    v[ranged->paramID] = processor->apvts.getRawParameterValue (ranged->paramID)->load();
            return v;
        }

        // A fixed seed makes every run set the same normalised values, each in [0, 1).
        void randomise (int seed)
        {
            juce::Random random (seed);
            for (auto* p : processor->getParameters())
                p->setValueNotifyingHost (random.nextFloat());
        }

        // The processor is created by this member initializer before the constructor body runs, so
        // getPresetManager is usable there.
        std::unique_ptr<ReverbPluginAudioProcessor> processor = std::make_unique<ReverbPluginAudioProcessor>();
        juce::File folder;
    };

    // Sets only two parameters. Every other parameter is expected back at its default after
    // loading.
    const juce::String
        userPreset ("<PARAMETERS><PARAM id=\"band1.decay\" value=\"3300\"/><PARAM id=\"crossoverFreq1\" value=\"150\"/></PARAMETERS>");

    // Returns -1 when no entry matches both category and name. loadPresetAtIndex is expected to
    // refuse that index.
    int indexOf (PresetManager& presets, const juce::String& category, const juce::String& name)
    {
        const auto& entries = presets.getEntries();

        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].category == category && entries[i].name == name)
                return (int) i;
        return -1;
    }
}

TEST (PresetManager, FreshListIsInitThenTheFactoryBank)
{
    UserFolderFixture f;
    auto& presets = f.presets();

    // 33 entries: Init plus the 32 factory presets, with no user files.
    ASSERT_EQ (presets.getEntries().size(), 33u);
    EXPECT_TRUE (presets.getEntries()[0].isInit);
    EXPECT_EQ (presets.getEntries()[0].name, "Init");
    EXPECT_EQ (presets.getEntries()[0].category, "");
    EXPECT_EQ (presets.getEntries()[1].name, "Backing - Soft Hall");
    EXPECT_EQ (presets.getEntries()[1].category, "Vocals");
    EXPECT_EQ (presets.getEntries()[32].name, "Mix - Subtle Depth");
    EXPECT_EQ (presets.getEntries()[32].category, "Mix Bus");
    EXPECT_EQ (presets.getCurrentName(), "Init");
    EXPECT_EQ (presets.getCurrentIndex(), 0);
}

TEST (PresetManager, UserFilesFollowTheFactoryBankSortedIgnoringCase)
{
    // notes.txt is not .xml and is not listed, so 33 + 4 = 37 entries.
    UserFolderFixture f ({ { "b.xml", userPreset },
                           { "A.xml", userPreset },
                           { "c.xml", userPreset },
                           { "Lead - Clear Plate.xml", userPreset },
                           { "notes.txt", "not a preset" } });
    auto& presets = f.presets();

    ASSERT_EQ (presets.getEntries().size(), 37u);
    // A case-sensitive order would put "Lead - Clear Plate" before "b" ('L' < 'b'). Ignoring case,
    // it comes after "c".
    const char* expected[] { "A", "b", "c", "Lead - Clear Plate" };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (presets.getEntries()[(size_t) (33 + i)].name, expected[i]);
        EXPECT_EQ (presets.getEntries()[(size_t) (33 + i)].category, "User");
        EXPECT_FALSE (presets.getEntries()[(size_t) (33 + i)].isFactory);
    }

    // The factory preset of the same name keeps its own place.
    EXPECT_EQ (indexOf (presets, "Vocals", "Lead - Clear Plate"), 3);
}

TEST (PresetManager, LoadingEveryFactoryPresetSetsAllParametersToItsFile)
{
    UserFolderFixture f;
    auto& presets = f.presets();

    // Indexes 1 to 32 are exactly the factory bank. A new seed before each load means a parameter
    // the load left alone would be unlikely to match the file.
    for (int i = 1; i <= 32; ++i)
    {
        f.randomise (i);
        presets.loadPresetAtIndex (i);

        const auto& entry = presets.getEntries()[(size_t) i];
        EXPECT_EQ (presets.getCurrentIndex(), i);
        EXPECT_EQ (presets.getCurrentName(), entry.name);
        EXPECT_EQ (presets.getCurrentCategory(), entry.category);

        // Each child of the preset's XML is a PARAM with an id and a value.
        const auto xml = juce::XmlDocument::parse (entry.xmlText);
        ASSERT_NE (xml, nullptr);
        const auto values = f.values();

        for (auto* param : xml->getChildIterator())
        {
            const auto id = param->getStringAttribute ("id");
            const auto expected = (float) param->getStringAttribute ("value").getDoubleValue();
            // The tolerance is relative, with a floor: 1e-4 × max(1, |expected|). For 3300 that
            // gives 0.33; for 0.5 it gives 1e-4.
            EXPECT_NEAR (values.at (id), expected, 1.0e-4f * std::max (1.0f, std::abs (expected))) << entry.name << " " << id;
        }
    }
}

TEST (PresetManager, InitResetsEveryParameter)
{
    UserFolderFixture f;
    // Loading preset 5 and then randomising moves values away from both a preset and the defaults
    // before Init is loaded.
    f.presets().loadPresetAtIndex (5);
    f.randomise (2);

    f.presets().loadPresetAtIndex (0);

    // A newly built processor supplies the default of every parameter.
    ReverbPluginAudioProcessor fresh;
    for (const auto& [id, value] : f.values())
        EXPECT_EQ (value, fresh.apvts.getRawParameterValue (id)->load()) << id;

    EXPECT_EQ (f.presets().getCurrentName(), "Init");
    EXPECT_EQ (f.presets().getCurrentCategory(), "");
    EXPECT_EQ (f.presets().getCurrentIndex(), 0);
}

TEST (PresetManager, UserPresetLoadsAndMissingParametersReturnToDefaults)
{
    UserFolderFixture f ({ { "Night.xml", userPreset } });
    f.randomise (4);

    const auto index = indexOf (f.presets(), "User", "Night");
    // User entries always follow the 33 entries of Init and the factory bank.
    ASSERT_GT (index, 32);
    f.presets().loadPresetAtIndex (index);

    const auto values = f.values();
    EXPECT_FLOAT_EQ (values.at ("band1.decay"), 3300.0f);
    EXPECT_NEAR (values.at ("crossoverFreq1"), 150.0f, 0.01f);
    // band3.size is not in userPreset, so it must be back at 0.5 despite randomise(4).
    EXPECT_FLOAT_EQ (values.at ("band3.size"), 0.5f);
    EXPECT_EQ (f.presets().getCurrentName(), "Night");
    EXPECT_EQ (f.presets().getCurrentCategory(), "User");
}

TEST (PresetManager, UnusableEntriesChangeNothing)
{
    // A file deleted after the scan, a file that is not XML, and a foreign XML document.
    UserFolderFixture f ({ { "Gone.xml", userPreset },
                           { "Garbage.xml", "{ this is not xml" },
                           { "Foreign.xml", "<svg><PARAM id=\"band1.decay\" value=\"3300\"/></svg>" },
                           { "Broken.xml", userPreset } });
    {
        // Bytes that are not UTF-8 in the middle of an otherwise good preset.
        juce::MemoryBlock bytes;
        // Broken.xml starts as a good preset and is then damaged in place.
        f.folder.getChildFile ("Broken.xml").loadFileAsData (bytes);
        // Twelve 0xff bytes from offset 20. 0xff never occurs in valid UTF-8.
        std::memset (static_cast<char*> (bytes.getData()) + 20, 0xff, 12);
        f.folder.getChildFile ("Broken.xml").replaceWithData (bytes.getData(), bytes.getSize());
    }
    auto& presets = f.presets();
    // Factory index 7 becomes current, so a refused load can be seen not to move it.
    EXPECT_TRUE (presets.loadPresetAtIndex (7));
    f.randomise (6);
    const auto before = f.values();

    // Deleted after the scan, so its entry stays in the list but its file is gone when loaded.
    f.folder.getChildFile ("Gone.xml").deleteFile();

    for (auto* name : { "Gone", "Garbage", "Foreign", "Broken" })
    {
        EXPECT_FALSE (presets.loadPresetAtIndex (indexOf (presets, "User", name))) << name;
        EXPECT_EQ (f.values(), before) << name;
        EXPECT_EQ (presets.getCurrentIndex(), 7) << name;
    }

    // -1 and 1000 both lie outside the list's index range.
    for (auto index : { -1, 1000 })
    {
        EXPECT_FALSE (presets.loadPresetAtIndex (index));
        EXPECT_EQ (f.values(), before);
        EXPECT_EQ (presets.getCurrentIndex(), 7);
    }
}
