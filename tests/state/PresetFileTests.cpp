/*
 * Checks that saving a preset over an existing, longer file of the same name leaves exactly the
 * processor's current state in it, with no stray bytes and no extra files, and that a second
 * processor loading the file gets the saved value back.
 */
#include "PluginProcessor.h"
#include "state/PresetFile.h"

#include <gtest/gtest.h>

using namespace vlm;

TEST (PresetFile, SavingOverAPresetReplacesItWhole)
{
    ReverbPluginAudioProcessor processor;
    // createTempFile only supplies a fresh name. It becomes a directory below, so the test owns a
    // folder whose children it can count.
    const auto folder = juce::File::createTempFile ("velmora-presets");
    const auto file = folder.getChildFile ("Night.xml");

    // An older, longer preset of the same name: nothing of it may survive the save.
    folder.createDirectory();
    // The 8000 trailing newlines make the old file longer than the new XML, so a save that
    // overwrote without truncating would leave a tail and fail the equality check below.
    file.replaceWithText ("<PARAMETERS><PARAM id=\"band1.decay\" value=\"900\"/></PARAMETERS>" + juce::String::repeatedString ("\n", 8000));

    auto& decay = *processor.apvts.getParameter (ParamIDs::band (1, ParamIDs::decay));
    // setValueNotifyingHost takes a 0..1 value, so 3300 is first mapped into the parameter's
    // normalised range.
    decay.setValueNotifyingHost (decay.convertTo0to1 (3300.0f));
    ASSERT_TRUE (PresetFile::save (processor.apvts, file));

    EXPECT_EQ (file.loadFileAsString(), processor.apvts.copyState().createXml()->toString());
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);   // no temporary file left behind

    ReverbPluginAudioProcessor reader;
    ASSERT_TRUE (PresetFile::load (reader.apvts, file));
    EXPECT_FLOAT_EQ (reader.apvts.getRawParameterValue (ParamIDs::band (1, ParamIDs::decay))->load(), 3300.0f);

    folder.deleteRecursively();
}
