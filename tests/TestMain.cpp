#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <unistd.h>

int main (int argc, char** argv)
{
    // User presets live under the application-data folder, which JUCE finds below the home folder
    // (~/.config on Linux): each test process gets a home of its own, so the tests neither see
    // nor touch a real user's presets, nor each other's when the runner starts them side by side.
    const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("velmora-tests-" + juce::String ((int) getpid()) + "-"
                                         + juce::String::toHexString (juce::Random::getSystemRandom().nextInt()));
    home.deleteRecursively();
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

    // The parameter tree runs timers, so the tests need a message manager like a host has.
    juce::ScopedJuceInitialiser_GUI juce;
    ::testing::InitGoogleTest (&argc, argv);
    const auto result = RUN_ALL_TESTS();

    home.deleteRecursively();
    return result;
}
