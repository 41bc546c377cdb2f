/*
 * Tests the processor's stored state blob: a four-byte magic, a 32-bit little-endian length,
 * single-line XML text and a final zero byte. The XML root holds the parameters and may carry
 * presetName and presetCategory attributes. Round trips must restore every value exactly, along
 * with the preset name, category and index. Malformed blobs must leave parameters untouched, while
 * lenient reads accept a lower-case root, an overlong length, unknown IDs and missing values. The
 * local blob helper writes the header by hand with any declared length, so cases can state a
 * length that does not match the text.
 */
#include "PluginProcessor.h"
#include "support/ProcessorFixture.h"
#include "state/StateBlob.h"

#include <gtest/gtest.h>

using namespace vlm;

namespace
{
    // Seeded, so the scrambled values are the same on every run.
    void randomise (ReverbPluginAudioProcessor& p, int seed)
    {
        juce::Random random (seed);
        for (auto* param : p.getParameters())
            param->setValueNotifyingHost (random.nextFloat());
    }

    // Writes the magic, then the length through writeInt (little-endian in JUCE streams), then the
    // text and a zero byte. The length is a separate argument so tests can declare zero or far too
    // much.
    juce::MemoryBlock blob (const juce::String& text, juce::uint32 length)
    {
        juce::MemoryOutputStream out;
        out.write ("VC2!", 4);
        out.writeInt ((int) length);
        out << text;
        out.writeByte (0);
        return out.getMemoryBlock();
    }
}

TEST (StoredState, BlobLayout)
{
    ReverbPluginAudioProcessor processor;
    juce::MemoryBlock data;
    processor.getStateInformation (data);

    // At least 9 bytes: 4 for the magic, 4 for the length and 1 for the terminator. The length
    // field excludes all nine, so it counts only the text.
    ASSERT_GT (data.getSize(), 9u);
    EXPECT_EQ (std::memcmp (data.getData(), "VC2!", 4), 0);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data.getData(), 4)), (juce::uint32) data.getSize() - 9);
    EXPECT_EQ (static_cast<const char*> (data.getData())[data.getSize() - 1], 0);

    // Reading from offset 8 stops at the final zero byte.
    const juce::String text (static_cast<const char*> (data.getData()) + 8);
    EXPECT_TRUE (text.startsWith ("<?xml"));
    EXPECT_FALSE (text.containsChar ('\n'));

    auto xml = StateBlob::unwrap (data.getData(), (int) data.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PARAMETERS");
    // The root holds 41 child elements.
    EXPECT_EQ (xml->getNumChildElements(), 41);
}

TEST (StoredState, RoundTripRestoresEveryParameterExactly)
{
    ReverbPluginAudioProcessor original;
    randomise (original, 3);

    juce::MemoryBlock data;
    original.getStateInformation (data);

    ReverbPluginAudioProcessor restored;
    restored.setStateInformation (data.getData(), (int) data.getSize());
    // Values must match exactly, not approximately.
    EXPECT_EQ (parameterValues (restored), parameterValues (original));
}

TEST (StoredState, MalformedBlobsChangeNothing)
{
    // A well-formed payload, so each case differs from a working blob in one way.
    const auto good = juce::String ("<?xml version=\"1.0\"?><PARAMETERS><PARAM id=\"band0.decay\" value=\"2000\"/></PARAMETERS>");

    struct Case
    {
        const char* what;
        juce::MemoryBlock data;
    };
    std::vector<Case> cases {
        { "empty", {} },
        { "shorter than a header", juce::MemoryBlock ("VC2!\x10\0\0", 8) },
        { "wrong magic", [&]
          {
        auto b = blob (good, (juce::uint32) good.getNumBytesAsUTF8());
        static_cast<char*> (b.getData())[0] = 'X';
        return b;
         }() },
        { "zero length", blob (good, 0) },
        { "magic and zero length only", blob ({}, 0) },
        { "not XML", blob ("this is not xml", 15) },
        { "truncated XML", blob (good.substring (0, 40), 40) },
        { "another root tag", blob ("<STATE><PARAM id=\"band0.decay\" value=\"2000\"/></STATE>", 53) },
        { "a processing instruction followed by text, which sends the XML parser round for ever",
          blob ("<?\?><PARAMETERS e=\"\"><?\?>A", 26) },
        { "the same with a comment", blob ("<PARAMETERS><PARAM id=\"band0.decay\" value=\"2000\"/><!-- x -->text</PARAMETERS>", 77) },
        { "text that is not UTF-8", [&]
          {
        auto b = blob (good, (juce::uint32) good.getNumBytesAsUTF8());
        // Offset 60 is text offset 52, inside the PARAM's id value, so 30 bytes of 0xff replace
        // part of the id and what follows.
        std::memset (static_cast<char*> (b.getData()) + 60, 0xff, 30);
        return b;
         }() },
        };

    for (const auto& c : cases)
    {
        ReverbPluginAudioProcessor processor;
        // Randomising first makes any reset to defaults show up as a change.
        randomise (processor, 5);
        const auto before = parameterValues (processor);

        processor.setStateInformation (c.data.getData(), (int) c.data.getSize());
        EXPECT_EQ (parameterValues (processor), before) << c.what;
    }
}

TEST (StoredState, LenientReadsThatStillRestore)
{
    ReverbPluginAudioProcessor processor;
    randomise (processor, 9);

    // Lower-case root, a length beyond the data, an unknown ID and one parameter without a value:
    // known values are taken, limited to their range; everything unmentioned returns to its default.
    const juce::String text ("<parameters><PARAM id=\"band0.decay\" value=\"20000\"/><PARAM id=\"band1.size\" value=\"0.25\"/>"
                             "<PARAM id=\"band2.size\"/><PARAM id=\"noSuchParameter\" value=\"3\"/></parameters>");
    // A declared length of 1000000, far beyond the data.
    const auto data = blob (text, 1000000);
    processor.setStateInformation (data.getData(), (int) data.getSize());

    const auto values = parameterValues (processor);
    // 20000 is outside the range and comes back as 10000, the upper limit this test expects for
    // band0.decay.
    EXPECT_FLOAT_EQ (values.at ("band0.decay"), 10000.0f);
    EXPECT_FLOAT_EQ (values.at ("band1.size"), 0.25f);
    // band2.size has no value attribute, so it returns to its default 0.5.
    EXPECT_FLOAT_EQ (values.at ("band2.size"), 0.5f);
    // Neither parameter is mentioned in the text, so both are back at their defaults despite
    // randomise(9).
    EXPECT_FLOAT_EQ (values.at ("crossoverFreq1"), 200.0f);
    EXPECT_FLOAT_EQ (values.at ("band3.dryWet"), 0.35f);
    // The stored tree takes the upper-case type even though the blob's root was lower case.
    EXPECT_EQ (processor.apvts.state.getType().toString(), "PARAMETERS");
}

TEST (StoredState, PresetNameAndCategoryTravelWithTheState)
{
    ReverbPluginAudioProcessor original;
    original.getPresetManager().loadPresetAtIndex (3);   // Vocals, Lead - Clear Plate
    // The state now differs from the preset, yet the name and category must still be carried.
    original.apvts.getParameter ("band2.decay")->setValueNotifyingHost (0.9f);

    juce::MemoryBlock data;
    original.getStateInformation (data);

    ReverbPluginAudioProcessor restored;
    restored.setStateInformation (data.getData(), (int) data.getSize());

    auto& presets = restored.getPresetManager();
    EXPECT_EQ (presets.getCurrentName(), "Lead - Clear Plate");
    EXPECT_EQ (presets.getCurrentCategory(), "Vocals");
    EXPECT_EQ (presets.getCurrentIndex(), 3);
    EXPECT_EQ (parameterValues (restored), parameterValues (original));
}

TEST (StoredState, PresetNameRules)
{
    struct Case
    {
        const char* what;
        const char* attributes;
        const char* name;
        const char* category;
        int index;
    };
    // When presetName is present, name and category are taken as written, and the index is found
    // only when both match an entry, otherwise -1. Without presetName, the manager keeps preset 9.
    const Case cases[] {
        { "saved at Init", "presetName=\"Init\" presetCategory=\"\"", "Init", "", 0 },
        { "a preset that is gone", "presetName=\"Deleted Long Ago\" presetCategory=\"User\"", "Deleted Long Ago", "User", -1 },
        { "a category that no longer matches", "presetName=\"Lead - Clear Plate\" presetCategory=\"Guitars\"", "Lead - Clear Plate",
          "Guitars", -1 },
        { "no category", "presetName=\"Mix - Subtle Depth\"", "Mix - Subtle Depth", "", -1 },
        { "no preset name: the manager keeps its own", "", "Snare - Dense Plate", "Drums & Percussion", 9 },
    };

    for (const auto& c : cases)
    {
        ReverbPluginAudioProcessor processor;
        // Loading 9 first gives the last case a preset of its own to keep.
        processor.getPresetManager().loadPresetAtIndex (9);

        const auto text = juce::String ("<PARAMETERS ") + c.attributes + "><PARAM id=\"band0.size\" value=\"0.25\"/></PARAMETERS>";
        const auto data = blob (text, (juce::uint32) text.getNumBytesAsUTF8());
        processor.setStateInformation (data.getData(), (int) data.getSize());

        auto& presets = processor.getPresetManager();
        EXPECT_EQ (presets.getCurrentName(), c.name) << c.what;
        EXPECT_EQ (presets.getCurrentCategory(), c.category) << c.what;
        EXPECT_EQ (presets.getCurrentIndex(), c.index) << c.what;
        // band0.size is restored in every case, whatever the preset attributes say.
        EXPECT_FLOAT_EQ (processor.apvts.getRawParameterValue ("band0.size")->load(), 0.25f) << c.what;
    }
}
