#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>

int main (int argc, char** argv)
{
    // User presets live under the application-data folder: the tests get a private one, so they
    // neither see nor touch a real user's presets.
    const auto home = juce::File::createTempFile ("velmora-tests");
    home.createDirectory();
    setenv ("XDG_CONFIG_HOME", home.getFullPathName().toRawUTF8(), 1);

    // The parameter tree runs timers, so the tests need a message manager like a host has.
    juce::ScopedJuceInitialiser_GUI juce;
    ::testing::InitGoogleTest (&argc, argv);
    const auto result = RUN_ALL_TESTS();

    home.deleteRecursively();
    return result;
}
