#pragma once

#include "dsp/vocabulary/BandSettings.h"
#include "dsp/vocabulary/Ranges.h"
#include "dsp/vocabulary/ReverbType.h"
#include "state/ParameterIDs.h"

#include <array>
#include <string_view>

namespace vlm
{
    /** How a band parameter's value reads as text (the functions of ValueText). */
    enum class ValueTextRule
    {
        framework,   // the switches' and the choice's own texts
        milliseconds,
        percent,
        time,
        widthPercent
    };

    /** One parameter of a band, everything the host sees of it and where the audio path takes it. */
    struct BandParameterSpec
    {
        enum class Kind
        {
            toggle,
            choice,   // of ReverbTypeInfo::names
            number
        };

        const char* suffix;   // of the ID, see ParamIDs::band
        const char* name;     // after the band's name: "Low" + " Decay"
        Kind kind = Kind::number;
        float start = 0.0f, end = 1.0f, interval = 0.0f;   // of a number
        float centre = 0.0f;                               // the value at mid-travel of a skewed range; 0 for a linear one
        float defaultValue = 0.0f;
        const char* unit = "";   // of the value itself; none for fractions, switches and the choice
        ValueTextRule text = ValueTextRule::framework;
        float BandSettings::*setting = nullptr;   // where the per-block read puts it (solo goes to the solo rule)
        const char* note = "";                    // what the render tool's help adds to the range
    };

    /** A band's parameters in the order the host lists them. Adding one is a row here and its use. */
    inline constexpr std::array<BandParameterSpec, 9> bandParameterSpecs { {
        { .suffix = ParamIDs::enabled,
          .name = " Reverb Enabled",
          .kind = BandParameterSpec::Kind::toggle,
          .defaultValue = bandDefaults.enabled,
          .setting = &BandSettings::enabled },
        { .suffix = ParamIDs::solo, .name = " Solo", .kind = BandParameterSpec::Kind::toggle, .defaultValue = 0.0f },
        { .suffix = ParamIDs::reverbType,
          .name = " Reverb Type",
          .kind = BandParameterSpec::Kind::choice,
          .defaultValue = bandDefaults.reverbType,
          .setting = &BandSettings::reverbType },
        { .suffix = ParamIDs::preDelayMs,
          .name = " Pre-Delay",
          .end = maxPreDelayMs,
          .interval = 0.1f,
          .defaultValue = bandDefaults.preDelayMs,
          .unit = "ms",
          .text = ValueTextRule::milliseconds,
          .setting = &BandSettings::preDelayMs },
        { .suffix = ParamIDs::size,
          .name = " Size",
          .interval = 0.001f,
          .defaultValue = bandDefaults.size,
          .text = ValueTextRule::percent,
          .setting = &BandSettings::size },
        { .suffix = ParamIDs::decay,
          .name = " Decay",
          .start = minDecayMs,
          .end = maxDecayMs,
          .centre = 400.0f,
          .defaultValue = bandDefaults.decayMs,
          .unit = "ms",
          .text = ValueTextRule::time,
          .setting = &BandSettings::decayMs },
        { .suffix = ParamIDs::damping,
          .name = " Damping",
          .interval = 0.001f,
          .defaultValue = bandDefaults.damping,
          .text = ValueTextRule::percent,
          .setting = &BandSettings::damping },
        { .suffix = ParamIDs::width,
          .name = " Width",
          .interval = 0.001f,
          .defaultValue = bandDefaults.width,
          .text = ValueTextRule::widthPercent,
          .setting = &BandSettings::width,
          .note = "0.5 leaves the stereo image as it is (the editor's 0 %), 0 makes the reverb mono (-100 %), "
                  "1 doubles its side signal (+100 %)" },
        { .suffix = ParamIDs::dryWet,
          .name = " Dry/Wet",
          .interval = 0.001f,
          .defaultValue = bandDefaults.dryWet,
          .text = ValueTextRule::percent,
          .setting = &BandSettings::dryWet },
    } };

    inline constexpr int numBandParameters = (int) bandParameterSpecs.size();

    /** The row of a suffix, or -1 for a suffix no band parameter has. */
    constexpr int bandParameterIndex (std::string_view suffix) noexcept
    {
        for (int i = 0; i < numBandParameters; ++i)
            if (suffix == bandParameterSpecs[(size_t) i].suffix)
                return i;

        return -1;
    }
}
