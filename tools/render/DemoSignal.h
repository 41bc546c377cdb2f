#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** A short dry phrase for trying the reverb without a recording: a kick, a snare and hats
    under a plucked-string line. Deterministic, stereo, about four seconds. */
namespace DemoSignal
{
    juce::AudioBuffer<float> generate (double sampleRate);
}
