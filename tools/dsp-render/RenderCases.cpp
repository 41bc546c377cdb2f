/*
 * Builds the fixed list of render cases by filling MultibandSettings from parameter IDs and
 * values, the same IDs the parameters and preset files use. all() starts with a default case, then
 * two cases per engine type, then the mixed case in one-sample blocks, then one case per preset
 * XML file. The renderer writes each case to its name plus ".f32". apply is the one translation
 * from an ID to a setting: withValues aborts on an ID it rejects, while preset loading ignores the
 * rejection and keeps going.
 */
#include "RenderCases.h"

#include "state/BandParameterSpecs.h"

#include <cstdlib>
#include <string_view>

using namespace vlm;

namespace
{
    constexpr int numBands = MultibandSettings::numBands;

    /** Sets the path's setting for a parameter ID, as the processor reads the parameter; false for
        an ID the path does not take. */
    bool apply (MultibandSettings& settings, std::string_view id, float value)
    {
        // IDs outside any band are matched exactly, before the band pattern is tried.
        const std::pair<const char*, float*> globals[] {
            { ParamIDs::crossoverFreq1, &settings.crossoverHz[0] },   { ParamIDs::crossoverFreq2, &settings.crossoverHz[1] },
            { ParamIDs::crossoverFreq3, &settings.crossoverHz[2] },   { ParamIDs::masterInputGainDb, &settings.inputGainDb },
            { ParamIDs::masterOutputGainDb, &settings.outputGainDb },
        };

        for (const auto& [globalId, setting] : globals)
        {
            if (id == globalId)
            {
                *setting = value;
                return true;
            }
        }

        // "band" + index + "." + suffix
        if (id.size() < 7 || ! id.starts_with ("band") || id[5] != '.' || id[4] < '0' || id[4] >= '0' + numBands)
            return false;

        // Only a single digit below numBands passes the check above, so band is always in range:
        // "band2.size" gives band 2 and suffix "size", while "band12.size" fails because id[5] is
        // '2', not '.'.
        const auto band = (size_t) (id[4] - '0');
        const auto suffix = id.substr (6);

        // Solo is read as a switch, so any value above 0.5 turns it on and 0.5 or less turns it
        // off.
        if (suffix == ParamIDs::solo)
        {
            settings.soloed[band] = value > 0.5f;
            return true;
        }

        // A spec with a null setting is a parameter the path does not take; if no spec matches,
        // the ID falls through to false.
        for (const auto& spec : bandParameterSpecs)
        {
            if (spec.setting != nullptr && suffix == spec.suffix)
            {
                // The pointer to member writes straight into this band's field of that name.
                settings.bands[band].*spec.setting = value;
                return true;
            }
        }

        return false;
    }

    // Pairs are applied in order to a copy of `settings`, so a later pair for the same ID wins
    // over an earlier one.
    MultibandSettings withValues (std::initializer_list<std::pair<std::string, float>> values, MultibandSettings settings = {})
    {
        for (const auto& [id, value] : values)
            if (! apply (settings, id, value))
                std::abort();   // a mistyped case

        return settings;
    }

    // bandId (1, suffix) gives "band1." followed by the suffix, the form apply parses.
    std::string bandId (size_t band, const char* suffix)
    {
        return "band" + std::to_string (band) + "." + suffix;
    }

    /** Every engine on every band, as it starts and with every band setting moved. */
    void addEngineCases (std::vector<RenderCases::Case>& list)
    {
        // Each engine index yields two cases; "all" changes only the reverb type and leaves every
        // other setting at its default.
        for (int type = 0; type < ReverbTypeInfo::count; ++type)
        {
            MultibandSettings all, moved;

            for (size_t b = 0; b < (size_t) numBands; ++b)
            {
                all.bands[b].reverbType = (float) type;
                // The values differ per band so the bands can be told apart: band 2 gets a 37 ms
                // pre-delay, a 2500 ms decay and a size of 0.82.
                moved.bands[b] = { .enabled = 1.0f,
                                   .reverbType = (float) type,
                                   .preDelayMs = (float) b * 17.0f + 3.0f,
                                   .size = 0.8f + 0.01f * (float) b,
                                   .decayMs = (float) b * 900.0f + 700.0f,
                                   .damping = 0.2f + 0.01f * (float) b,
                                   .width = 0.4f + 0.01f * (float) b,
                                   .dryWet = 0.6f + 0.01f * (float) b };
            }

            list.push_back ({ "engine" + std::to_string (type), all });
            // The moved case runs in blocks of 37 samples instead of the default 512.
            list.push_back ({ "engine" + std::to_string (type) + "-moved", moved, 37 });
        }
    }

    /** The engines side by side, with solo and a bypassed band, in blocks of one sample. */
    RenderCases::Case mixedCase()
    {
        // Bands 1 and 2 are soloed and band 3 is disabled; a mistyped ID here aborts the tool
        // through withValues.
        return { "mixed",
                 withValues ({ { bandId (0, ParamIDs::reverbType), 2.0f },
                               { bandId (1, ParamIDs::reverbType), 4.0f },
                               { bandId (2, ParamIDs::reverbType), 6.0f },
                               { bandId (3, ParamIDs::reverbType), 8.0f },
                               { ParamIDs::crossoverFreq1, 180.0f },
                               { ParamIDs::crossoverFreq2, 1500.0f },
                               { ParamIDs::crossoverFreq3, 7000.0f },
                               { bandId (1, ParamIDs::solo), 1.0f },
                               { bandId (2, ParamIDs::solo), 1.0f },
                               { bandId (3, ParamIDs::enabled), 0.0f } }),
                 1 };
    }

    /** Every preset file in `presetDir`, in the order of their names. */
    void addPresetCases (std::vector<RenderCases::Case>& list, const juce::File& presetDir, juce::String& problem)
    {
        auto presets = presetDir.findChildFiles (juce::File::findFiles, false, "*.xml");
        presets.sort();

        // The empty case only records the problem and adds no cases; the caller checks `problem`
        // after all() returns.
        if (presets.isEmpty())
            problem = "no presets in " + presetDir.getFullPathName();

        for (const auto& file : presets)
        {
            const auto xml = juce::XmlDocument::parse (file);
            MultibandSettings settings;

            // A file that does not parse still adds a case with default settings, and each failure
            // overwrites `problem`, so only the last one is reported. Unknown IDs in a file are
            // skipped because apply's result is ignored.
            if (xml == nullptr)
                problem = file.getFileName() + " is not XML";
            else
                for (const auto* param : xml->getChildWithTagNameIterator ("PARAM"))
                    apply (settings, param->getStringAttribute ("id").toStdString(), (float) param->getDoubleAttribute ("value"));

            // Only ASCII letters and digits are kept, so "Big Hall (2).xml" becomes the case
            // "preset-BigHall2".
            const auto name =
                file.getFileNameWithoutExtension().retainCharacters ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
            list.push_back ({ "preset-" + name.toStdString(), settings });
        }
    }
}

std::vector<RenderCases::Case> RenderCases::all (const juce::File& presetDir, juce::String& problem)
{
    // The default case always comes first, followed by the engine cases, then "mixed", then the
    // presets.
    std::vector<Case> list { { "default", {} } };
    addEngineCases (list);
    list.push_back (mixedCase());
    addPresetCases (list, presetDir, problem);
    return list;
}
