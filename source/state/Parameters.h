#pragma once

#include "dsp/vocabulary/BandSettings.h"
#include "state/BandParameterSpecs.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

namespace vlm
{
    namespace ParamIDs
    {
        /** "band" + index + "." + suffix, e.g. band(2, "decay") == "band2.decay". */
        juce::String band (int band, const juce::String& suffix);
    }

    /** The 41 parameters in their fixed order, with IDs, ranges, defaults and value texts. */
    juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    namespace BandDefs
    {
        /** One set of band parameters per crossover band. */
        inline constexpr int count = MultibandSettings::numBands;
        inline const std::array<juce::String, count> names { "Low", "Low-Mid", "High-Mid", "High" };
    }

    /** The host-facing value texts. nearest() rounds half to even, as the framework's roundToInt does. */
    namespace ValueText
    {
        juce::String frequency (float hz);
        juce::String decibels (float db);
        juce::String milliseconds (float ms);
        juce::String percent (float fraction);
        juce::String time (float ms);
        juce::String widthPercent (float width);

        /** The text of a value under a band parameter's rule; the framework's rule has none here. */
        juce::String forRule (ValueTextRule rule, float value);
    }
}
