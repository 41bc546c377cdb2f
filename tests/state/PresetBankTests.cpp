/*
 * Checks the embedded factory preset bank from the resource registry through to the values each
 * preset file sets. The registry test ties the generated resource names to their file names and
 * checks lookups that miss. The split test covers how a file name yields a category and a name.
 * The layout test pins each file's exact line format in parameter order. The value tests compare
 * each factory entry from the manager, by position, against the bank table, along with rules
 * shared across bands and presets. valuesOf parses an entry's XML into an ID-to-value map, which
 * most checks read through bandValue.
 */
#include "PluginProcessor.h"
#include "state/PresetManager.h"
#include "state/PresetNames.h"

#include <PresetData.h>
#include <gtest/gtest.h>

using namespace vlm;

namespace
{
    // One expected preset. In types, each of the four tokens names band 0..3's reverb type, and a
    // trailing " off" means that band is disabled.
    struct BankRow
    {
        const char* category;
        const char* name;
        float crossovers[3];
        float outputGain;
        const char* types;   // band 0..3, e.g. "Hall off;Hall;Hall;Hall"
    };

    // The bank in list order: category order, then name.
    const BankRow bank[] {
        { "Vocals", "Backing - Soft Hall", { 180, 900, 5000 }, -0.5f, "Hall off;Hall;Hall;Hall" },
        { "Vocals", "Ballad - Open Hall", { 180, 900, 5000 }, -0.5f, "Hall off;Hall;Hall;Hall" },
        { "Vocals", "Lead - Clear Plate", { 180, 1100, 6000 }, -0.5f, "Plate off;Plate;Plate;Plate" },
        { "Vocals", "Lead - Dark Chamber", { 180, 900, 5000 }, -0.5f, "Chamber off;Chamber;Chamber;Chamber" },
        { "Vocals", "Lead - Intimate Room", { 180, 900, 5000 }, 0.0f, "Room off;Room;Room;Room" },
        { "Drums & Percussion", "Drum Bus - Tight Room", { 150, 850, 4500 }, 0.0f, "Room;Room;Room;Room" },
        { "Drums & Percussion", "Overheads - Dark Room", { 180, 900, 5000 }, 0.0f, "Room off;Room;Room;Room" },
        { "Drums & Percussion", "Percussion - Small Space", { 180, 1200, 6500 }, 0.0f, "Ambience off;Ambience;Ambience;Ambience" },
        { "Drums & Percussion", "Snare - Dense Plate", { 160, 750, 5500 }, -0.5f, "Plate off;Plate;Plate;Plate" },
        { "Drums & Percussion", "Snare - Short Gate", { 150, 700, 5000 }, -0.5f, "Gated off;Gated;Gated;Gated" },
        { "Drums & Percussion", "Toms - Warm Chamber", { 100, 650, 4500 }, -0.5f, "Chamber;Chamber;Chamber;Chamber" },
        { "Strings", "Ensemble - Scoring Hall", { 120, 900, 5500 }, -0.5f, "Hall;Hall;Hall;Hall" },
        { "Strings", "Pizzicato - Short Room", { 150, 1000, 5500 }, 0.0f, "Room off;Room;Room;Room" },
        { "Strings", "Solo - Small Chamber", { 130, 950, 5500 }, -0.5f, "Chamber off;Chamber;Chamber;Chamber" },
        { "Keys & Piano", "Electric Piano - Silk Plate", { 150, 950, 5000 }, -0.5f, "Plate off;Plate;Plate;Plate" },
        { "Keys & Piano", "Organ - Warm Chamber", { 150, 900, 4500 }, -0.5f, "Chamber off;Chamber;Chamber;Chamber" },
        { "Keys & Piano", "Piano - Close Room", { 120, 800, 5000 }, 0.0f, "Room;Room;Room;Room" },
        { "Keys & Piano", "Piano - Recital Hall", { 130, 850, 5000 }, -0.5f, "Hall;Hall;Hall;Hall" },
        { "Guitars", "Acoustic - Wood Room", { 140, 900, 5500 }, -0.5f, "Room off;Room;Room;Room" },
        { "Guitars", "Clean Electric - Studio Plate", { 140, 900, 5000 }, -0.5f, "Plate off;Plate;Plate;Plate" },
        { "Guitars", "Electric - Short Spring", { 160, 1000, 5000 }, -0.5f, "Spring off;Spring;Spring;Spring" },
        { "Guitars", "Lead - Spacious Hall", { 170, 1000, 5000 }, -0.5f, "Hall off;Hall;Hall;Hall" },
        { "Bass", "Bass - Fretless Halo", { 250, 1100, 5000 }, 0.0f, "Plate off;Plate;Plate;Plate" },
        { "Bass", "Bass - Upper Room", { 220, 1000, 4500 }, 0.0f, "Room off;Room;Room;Room" },
        { "Synth & Creative", "Arp - Clear Room", { 180, 900, 5000 }, -0.5f, "Room off;Room;Room;Room" },
        { "Synth & Creative", "Lead - Wide Plate", { 180, 900, 5000 }, -0.5f, "Plate off;Plate;Plate;Plate" },
        { "Synth & Creative", "Pad - Octave Bloom", { 180, 900, 5000 }, -0.5f, "Hall off;Hall;Shimmer;Shimmer" },
        { "Synth & Creative", "Texture - Reverse Swell", { 180, 900, 5000 }, -0.5f, "Reverse off;Reverse;Reverse;Reverse" },
        { "Ambient & Cinematic", "Glow - Shimmer Hall", { 180, 1200, 5500 }, -0.5f, "Hall off;Hall;Shimmer;Shimmer" },
        { "Ambient & Cinematic", "Soft - Floating Plate", { 170, 950, 4500 }, -0.5f, "Plate off;Plate;Plate;Plate" },
        { "Ambient & Cinematic", "Wide - Deep Hall", { 150, 900, 4500 }, -0.5f, "Hall off;Hall;Hall;Hall" },
        { "Mix Bus", "Mix - Subtle Depth", { 180, 1100, 6000 }, 0.0f, "Ambience off;Ambience;Ambience;Ambience" },
    };

    /** A factory preset's values by parameter ID, parsed from its embedded text. */
    std::map<juce::String, double> valuesOf (const PresetManager::Entry& entry)
    {
        std::map<juce::String, double> values;
        // If parsing fails, an empty map comes back, so the 41-value size check fails instead of
        // the lookups.
        auto xml = juce::XmlDocument::parse (entry.xmlText);
        if (xml != nullptr)
            for (auto* param : xml->getChildIterator())
                values[param->getStringAttribute ("id")] = param->getStringAttribute ("value").getDoubleValue();
        return values;
    }

    double bandValue (const std::map<juce::String, double>& values, int band, const char* suffix)
    {
        // at() throws when the ID is missing, which ends the current test with an error rather
        // than reading a default of zero.
        return values.at (ParamIDs::band (band, suffix));
    }

    // Rebuilds a generated resource name: spaces and dots become '_', then only ASCII letters,
    // digits and '_' are kept. For example, "Keys & Piano" becomes "Keys_&_Piano" and then
    // "Keys__Piano".
    juce::String resourceNameFor (const juce::String& fileName)
    {
        juce::String name;
        for (auto c : fileName.replaceCharacters (" .", "__"))
            if ((c < 128 && juce::CharacterFunctions::isLetterOrDigit (c)) || c == '_')
                name += juce::String::charToString (c);
        return name;
    }

    std::vector<PresetManager::Entry> factoryEntries()
    {
        // A fresh processor's manager supplies the list; remove_if with erase drops user entries
        // and keeps the factory ones in order.
        ReverbPluginAudioProcessor processor;
        auto entries = processor.getPresetManager().getEntries();
        entries.erase (std::remove_if (entries.begin(), entries.end(), [] (const auto& e) { return ! e.isFactory; }), entries.end());
        return entries;
    }
}

TEST (PresetBank, RegistryNamesAndLookups)
{
    ASSERT_EQ (PresetData::namedResourceListSize, 32);
    std::set<juce::String> seen;

    for (int i = 0; i < PresetData::namedResourceListSize; ++i)
    {
        const juce::String resource (PresetData::namedResourceList[i]);
        const juce::String fileName (PresetData::originalFilenames[i]);

        EXPECT_EQ (resource, resourceNameFor (fileName));
        EXPECT_EQ (juce::String (PresetData::getNamedResourceOriginalFilename (resource.toRawUTF8())), fileName);
        EXPECT_TRUE (seen.insert (resource).second) << "duplicate " << resource;

        if (i > 0)
        {
            // Each name must sort strictly after the one before it.
            EXPECT_LT (juce::String (PresetData::namedResourceList[i - 1]).compare (resource), 0) << "names ascend";
        }

        int size = 0;
        EXPECT_NE (PresetData::getNamedResource (resource.toRawUTF8(), size), nullptr);
        // Every embedded file must be non-empty and between 1775 and 1826 bytes.
        EXPECT_GE (size, 1775);
        EXPECT_LE (size, 1826);
    }

    // size starts at 99 to show that a miss writes 0 rather than leaving the value untouched.
    int size = 99;
    EXPECT_EQ (PresetData::getNamedResource ("NoSuchPreset_xml", size), nullptr);
    EXPECT_EQ (size, 0);
    EXPECT_EQ (PresetData::getNamedResourceOriginalFilename ("NoSuchPreset_xml"), nullptr);
    // Traced: the spaces and '.' become '_', then '&', '#' and '-' are dropped, which leaves
    // "Keys__PianoPiano__Close_Room_xml".
    EXPECT_EQ (resourceNameFor ("Keys & Piano#Piano - Close Room.xml"), "Keys__PianoPiano__Close_Room_xml");
}

TEST (PresetBank, FileNamesSplitIntoCategoryAndName)
{
    struct Case
    {
        const char* file;
        bool ok;
        const char* category;
        const char* name;
    };
    // The split happens at the first '#', so "A#B#C" keeps "B#C" as the name. The ".xml" check
    // ignores case. A name with no '#' or with another extension fails, and its outputs are not
    // checked.
    const Case cases[] {
        { "Keys & Piano#Piano - Close Room.xml", true, "Keys & Piano", "Piano - Close Room" },
        { "A#B#C.xml", true, "A", "B#C" },
        { "Vocals#Lead.XML", true, "Vocals", "Lead" },
        { "No hash.xml", false, "", "" },
        { "Vocals#Lead.txt", false, "", "" },
    };

    for (const auto& c : cases)
    {
        juce::String category, name;
        EXPECT_EQ (PresetNames::splitFactoryFileName (c.file, category, name), c.ok) << c.file;
        if (c.ok)
        {
            EXPECT_EQ (category, c.category);
            EXPECT_EQ (name, c.name);
        }
    }
}

// Each file must be exactly 43 lines with LF endings and a trailing newline: the opening tag, one
// PARAM line per parameter in processor order, then the closing tag.
TEST (PresetBank, ByteLayoutOfTheEmbeddedFiles)
{
    ReverbPluginAudioProcessor processor;
    juce::StringArray order;
    for (auto* p : processor.getParameters())
        order.add (dynamic_cast<juce::RangedAudioParameter*> (p)->paramID);

    for (const auto& entry : factoryEntries())
    {
        SCOPED_TRACE (entry.name.toStdString());
        EXPECT_FALSE (entry.xmlText.containsChar ('\r'));
        EXPECT_TRUE (entry.xmlText.endsWith ("</PARAMETERS>\n"));

        // trimEnd drops the final newline, so fromLines does not add an empty 44th line.
        const auto lines = juce::StringArray::fromLines (entry.xmlText.trimEnd());
        ASSERT_EQ (lines.size(), 43);
        EXPECT_EQ (lines[0], "<PARAMETERS>");
        EXPECT_EQ (lines[42], "</PARAMETERS>");

        for (int i = 0; i < 41; ++i)
        {
            const auto& line = lines[i + 1];
            const auto prefix = "  <PARAM id=\"" + order[i] + "\" value=\"";
            EXPECT_TRUE (line.startsWith (prefix)) << line;
            EXPECT_TRUE (line.endsWith ("\" />")) << line;
            const auto value = line.fromFirstOccurrenceOf (prefix, false, false).upToFirstOccurrenceOf ("\"", false, false);
            // Values may hold only digits, '-' and '.', so any exponent form or other text fails.
            EXPECT_TRUE (value.containsOnly ("-0123456789.")) << line;
        }
    }
}

TEST (PresetBank, ListedValuesAndSharedRules)
{
    const auto entries = factoryEntries();
    ASSERT_EQ (entries.size(), std::size (bank));

    // Tracks the lowest and highest value of each band setting across all presets and bands; the
    // totals are compared with bounds at the end.
    std::map<juce::String, std::pair<double, double>> ranges;
    auto widen = [&] (const char* what, double v)
    {
        // try_emplace seeds the pair with (v, v) the first time a setting is seen, and each later
        // call only widens it.
        auto [it, added] = ranges.try_emplace (what, v, v);
        it->second = { std::min (it->second.first, v), std::max (it->second.second, v) };
    };

    for (size_t p = 0; p < entries.size(); ++p)
    {
        const auto& row = bank[p];
        const auto& entry = entries[p];
        SCOPED_TRACE (row.name);

        EXPECT_EQ (entry.category, row.category);
        EXPECT_EQ (entry.name, row.name);

        const auto v = valuesOf (entry);
        ASSERT_EQ (v.size(), 41u);

        for (int i = 0; i < 3; ++i)
            EXPECT_EQ (v.at ("crossoverFreq" + juce::String (i + 1)), row.crossovers[i]);
        EXPECT_EQ (v.at ("masterInputGainDb"), 0.0);
        EXPECT_EQ (v.at ("masterOutputGainDb"), row.outputGain);

        // The first word of each token is looked up in ReverbTypeInfo::names to get the choice
        // index. "Hall off" gives Hall's index, and its " off" suffix sets enabled to 0.
        const auto bands = juce::StringArray::fromTokens (row.types, ";", {});
        for (int b = 0; b < 4; ++b)
        {
            const auto type = juce::StringArray (ReverbTypeInfo::names, ReverbTypeInfo::count)
                                  .indexOf (bands[b].upToFirstOccurrenceOf (" ", false, false));
            EXPECT_EQ (bandValue (v, b, "reverbType"), type) << "band " << b;
            EXPECT_EQ (bandValue (v, b, "enabled"), bands[b].endsWith (" off") ? 0.0 : 1.0) << "band " << b;
            EXPECT_EQ (bandValue (v, b, "solo"), 0.0);

            // One pre-delay and one size for the whole preset.
            EXPECT_EQ (bandValue (v, b, "preDelayMs"), bandValue (v, 0, "preDelayMs"));
            EXPECT_EQ (bandValue (v, b, "size"), bandValue (v, 0, "size"));

            // Bands 1 to 3 share one width, and band 0's width is strictly smaller than theirs.
            if (b > 0)
            {
                EXPECT_EQ (bandValue (v, b, "enabled"), 1.0) << "bands 1 to 3 always reverberate";
                EXPECT_EQ (bandValue (v, b, "width"), bandValue (v, 1, "width"));
                EXPECT_LT (bandValue (v, 0, "width"), bandValue (v, b, "width")) << "band 0 is the narrowest";
            }

            // Band 2 must strictly exceed every other band in both decay and Dry/Wet.
            if (b != 2)
            {
                EXPECT_GT (bandValue (v, 2, "decay"), bandValue (v, b, "decay")) << "band 2 decays longest";
                EXPECT_GT (bandValue (v, 2, "dryWet"), bandValue (v, b, "dryWet")) << "band 2 is the wettest";
            }

            for (auto* what : { "preDelayMs", "size", "decay", "damping", "width", "dryWet" })
                widen (what, bandValue (v, b, what));
        }

        // A disabled band 0 must also be fully dry.
        if (bandValue (v, 0, "enabled") == 0.0)
        {
            EXPECT_EQ (bandValue (v, 0, "dryWet"), 0.0);
        }
    }

    // These are the exact extremes across the whole bank. For example, "Mix - Subtle Depth"
    // supplies pre-delay 0, size 0.3, decay 90 and damping 0.9, and "Lead - Clear Plate" band 2
    // supplies damping 0.42.
    const std::tuple<const char*, double, double> bounds[] {
        { "preDelayMs", 0, 48 },  { "size", 0.3, 0.95 }, { "decay", 90, 5200 },
        { "damping", 0.42, 0.9 }, { "width", 0.2, 0.7 }, { "dryWet", 0, 0.4 },
    };

    for (const auto& [what, low, high] : bounds)
    {
        EXPECT_NEAR (ranges.at (what).first, low, 1.0e-9) << what;
        EXPECT_NEAR (ranges.at (what).second, high, 1.0e-9) << what;
    }
}

// Three presets have every band value pinned. Each one also follows the shared rules: in "Lead -
// Clear Plate", band 2 has the highest decay (1500) and the highest Dry/Wet (0.24).
TEST (PresetBank, TellingRows)
{
    // Pre-delay, size, decay, damping, width, Dry/Wet of bands 0 to 3.
    const std::map<juce::String, std::array<std::array<double, 6>, 4>> rows {
        { "Lead - Clear Plate",
          { { { 32, 0.55, 675, 0.57, 0.3, 0.0 },
              { 32, 0.55, 1275, 0.46, 0.5, 0.192 },
              { 32, 0.55, 1500, 0.42, 0.5, 0.24 },
              { 32, 0.55, 1050, 0.54, 0.5, 0.132 } } } },
        { "Pad - Octave Bloom",
          { { { 24, 0.82, 1710, 0.63, 0.48, 0.0 },
              { 24, 0.82, 3230, 0.52, 0.68, 0.304 },
              { 24, 0.82, 3800, 0.48, 0.68, 0.38 },
              { 24, 0.82, 2660, 0.6, 0.68, 0.247 } } } },
        { "Mix - Subtle Depth",
          { { { 0, 0.3, 90, 0.9, 0.28, 0.0 },
              { 0, 0.3, 170, 0.79, 0.48, 0.048 },
              { 0, 0.3, 200, 0.75, 0.48, 0.06 },
              { 0, 0.3, 140, 0.87, 0.48, 0.018 } } } },
    };

    int found = 0;
    for (const auto& entry : factoryEntries())
    {
        const auto row = rows.find (entry.name);
        // Rows are found by name alone, whatever the category; entries not in the map are skipped.
        if (row == rows.end())
            continue;

        ++found;
        const auto v = valuesOf (entry);
        const char* suffixes[] { "preDelayMs", "size", "decay", "damping", "width", "dryWet" };

        for (int b = 0; b < 4; ++b)
            for (size_t k = 0; k < 6; ++k)
                EXPECT_NEAR (bandValue (v, b, suffixes[k]), row->second[(size_t) b][k], 1.0e-9)
                    << entry.name << " band " << b << " " << suffixes[k];
    }

    // Requiring all three matches means a renamed preset fails here rather than being silently
    // skipped.
    EXPECT_EQ (found, 3);
}
