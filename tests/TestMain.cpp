#include "state/PresetManager.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>

int main (int argc, char** argv)
{
    // Each test process keeps its user presets in a folder of its own, so the tests neither see
    // nor touch a real user's presets, nor each other's when the runner starts them side by side.
    const auto presets = juce::File::getSpecialLocation (juce::File::tempDirectory)
                             .getChildFile ("velmora-tests-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()))
                             .getChildFile ("Presets");
    presets.getParentDirectory().deleteRecursively();
    presets.getParentDirectory().createDirectory();
    const auto folder = presets.getFullPathName();
   #if JUCE_WINDOWS
    _wputenv_s (juce::String (vlm::PresetManager::presetsFolderVariable).toWideCharPointer(), folder.toWideCharPointer());
   #else
    setenv (vlm::PresetManager::presetsFolderVariable, folder.toRawUTF8(), 1);
    // Nor anything else below a real home folder (JUCE finds the user's folders from HOME here).
    setenv ("HOME", presets.getParentDirectory().getFullPathName().toRawUTF8(), 1);
   #endif

    // The parameter tree runs timers, so the tests need a message manager like a host has.
    juce::ScopedJuceInitialiser_GUI juce;
    ::testing::InitGoogleTest (&argc, argv);
    const auto result = RUN_ALL_TESTS();

    presets.getParentDirectory().deleteRecursively();
    return result;
}
