// velmora-measure: acoustic figures of the reverb engines, for checking them against their
// settings. Prints a table of measured RT60 (Schroeder integration of the impulse response,
// T30 fit) for the given engine types and decay settings. See helpText() for the options.

#include "DecayAnalysis.h"
#include "dsp/engines/ReverbEngineFactory.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <iostream>
#include <optional>

using namespace vlm;

namespace
{
    constexpr float shortestDecay = 0.05f, longestDecay = 10.0f;   // seconds, the engines' setDecay range

    const char* helpText()
    {
        return R"(velmora-measure: the reverberation time (RT60) each engine gives for its decay setting.

usage: velmora-measure [--types LIST] [--decays LIST] [--rate HZ] [--size S] [--damping D] [--band HZ]

Prints a table, one row an engine and one column a decay setting, of the RT60 in seconds
measured from the engine's impulse response (Schroeder integration, fitted from -5 to -35 dB
and extended to 60 dB).

options:
  --types LIST    engines by number or name, comma-separated: 0 Room, 1 Hall, 2 Plate,
                  3 Chamber, 4 Spring, 5 Ambience, 6 Shimmer, 7 Reverse, 8 Gated
                  (default: all)
  --decays LIST   decay settings in SECONDS (not the renderer's ms), 0.05 to 10,
                  comma-separated (default: 0.2,0.5,0.7,2,5)
  --rate HZ       sample rate, 8000 to 192000 (default 48000)
  --size S        size, 0 to 1 (default 0.5)
  --damping D     damping, 0 to 1 (default 0.5)
  --band HZ       measure in the octave band around HZ (20 to 20000) instead of broadband
  --help          this text

Reverse and Gated show n/a: their responses have no exponential tail for an RT60 to describe.
)";
    }

    /** Why an engine's response has no RT60, or nothing where it has one. */
    const char* noDecayReason (ReverbType type)
    {
        if (type == ReverbType::Reverse)
            return "Reverse plays its input backwards in windows: its response swells and stops rather than decays";

        if (type == ReverbType::Gated)
            return "Gated shuts its tail with a gate after a hold set by size: there is no exponential decay to fit";

        return nullptr;
    }

    double measureRt60 (ReverbType type, double rate, float size, float damping, float decaySeconds, double bandHz)
    {
        auto engine = ReverbEngineFactory::create (type);
        engine->prepare ({ rate, 1024, 2 });
        engine->setSize (size);
        engine->setDecay (decaySeconds);
        engine->setDamping (damping);

        const auto length = (int) std::ceil ((1.5 * decaySeconds + 0.5) * rate);
        const auto energy = DecayAnalysis::impulseEnergy (*engine, rate, length, bandHz);
        return DecayAnalysis::rt60 (energy, rate);
    }

    std::optional<double> number (const juce::String& text)
    {
        const auto utf8 = text.trim().toStdString();
        char* end = nullptr;
        const auto value = std::strtod (utf8.c_str(), &end);

        if (utf8.empty() || end == nullptr || *end != '\0' || ! std::isfinite (value))
            return std::nullopt;

        return value;
    }

    /** An engine by its number or its name (in any case). */
    std::optional<ReverbType> engineType (const juce::String& text)
    {
        for (int i = 0; i < ReverbTypeInfo::count; ++i)
            if (text.trim() == juce::String (i) || text.trim().equalsIgnoreCase (ReverbTypeInfo::names[i]))
                return (ReverbType) i;

        return std::nullopt;
    }

    juce::String cell (const juce::String& text)
    {
        return text.paddedLeft (' ', 10);
    }
}

int main (int argc, char* argv[])
{
    juce::ScopedJuceInitialiser_GUI juce;

    double rate = 48000.0, bandHz = 0.0;
    float size = 0.5f, damping = 0.5f;
    std::vector<ReverbType> types;
    std::vector<float> decays { 0.2f, 0.5f, 0.7f, 2.0f, 5.0f };

    for (int i = 0; i < ReverbTypeInfo::count; ++i)
        types.push_back ((ReverbType) i);

    const auto fail = [] (const juce::String& message)
    {
        std::cerr << "velmora-measure: " << message << std::endl;
        return 1;
    };

    for (int i = 1; i < argc; ++i)
    {
        const juce::String option (argv[i]);

        if (option == "--help" || option == "-h")
        {
            std::cout << helpText();
            return 0;
        }

        if (! juce::StringArray { "--rate", "--size", "--damping", "--types", "--decays", "--band" }.contains (option))
            return fail ((option.startsWith ("-") ? "unknown option " : "unexpected argument ") + option + " (see --help)");

        if (i + 1 >= argc)
            return fail (option + " needs a value (see --help)");

        const juce::String value (argv[++i]);

        // A number within [lowest, highest], or a refusal that says what was expected.
        const auto within = [&] (double lowest, double highest, const juce::String& what) -> std::optional<double>
        {
            if (const auto v = number (value); v && *v >= lowest && *v <= highest)
                return v;

            fail (option + " takes " + what + " (got '" + value + "')");
            return std::nullopt;
        };

        if (option == "--types")
        {
            types.clear();
            for (const auto& item : juce::StringArray::fromTokens (value, ",", {}))
            {
                const auto type = engineType (item);
                if (! type)
                    return fail ("unknown engine type '" + item
                                 + "' in --types: 0 to 8 or a name (Room, Hall, Plate, Chamber, Spring, "
                                   "Ambience, Shimmer, Reverse, Gated)");
                types.push_back (*type);
            }
        }
        else if (option == "--decays")
        {
            decays.clear();
            for (const auto& item : juce::StringArray::fromTokens (value, ",", {}))
            {
                const auto seconds = number (item);
                if (! seconds || *seconds < shortestDecay || *seconds > longestDecay)
                {
                    // Someone used to the renderer's milliseconds is told what they meant.
                    const auto asMs = seconds ? *seconds / 1000.0 : 0.0;
                    return fail ("--decays are in seconds, from 0.05 to 10 (got '" + item + "'"
                                 + (asMs >= shortestDecay && asMs <= longestDecay
                                        ? "; " + item + " ms is " + juce::String (asMs) + " seconds)"
                                        : juce::String (")")));
                }
                decays.push_back ((float) *seconds);
            }
        }
        else if (option == "--rate")
        {
            const auto v = within (8000.0, 192000.0, "a sample rate from 8000 to 192000 Hz");
            if (! v)
                return 1;
            rate = *v;
        }
        else if (option == "--band")
        {
            const auto v = within (20.0, 20000.0, "a frequency from 20 to 20000 Hz");
            if (! v)
                return 1;
            bandHz = *v;
        }
        else
        {
            const auto v = within (0.0, 1.0, "a value from 0 to 1");
            if (! v)
                return 1;
            (option == "--size" ? size : damping) = (float) *v;
        }
    }

    if (types.empty() || decays.empty())
        return fail ("--types and --decays need at least one value each");

    if (bandHz >= rate / 2.0)
        return fail ("--band " + juce::String (bandHz) + " Hz is above the Nyquist frequency at " + juce::String (rate) + " Hz");

    std::cout << "RT60 in seconds (T30 fit) at " << rate << " Hz, size " << size << ", damping " << damping
              << (bandHz > 0 ? ", octave band at " + juce::String (bandHz) + " Hz" : juce::String (", broadband")) << std::endl;

    std::cout << juce::String ("decay set (s)").paddedRight (' ', 14);
    for (auto d : decays)
        std::cout << cell (juce::String::formatted ("%.2f", d));
    std::cout << std::endl;

    juce::StringArray notes;
    bool anyWithoutFit = false;

    for (auto type : types)
    {
        std::cout << juce::String (ReverbTypeInfo::names[(int) type]).paddedRight (' ', 14);
        const auto* reason = noDecayReason (type);

        for (auto d : decays)
        {
            if (reason != nullptr)
            {
                std::cout << cell ("n/a");
                continue;
            }

            const auto rt60 = measureRt60 (type, rate, size, damping, d, bandHz);
            anyWithoutFit = anyWithoutFit || rt60 <= 0.0;
            std::cout << cell (rt60 > 0.0 ? juce::String::formatted ("%.3f", rt60) : juce::String ("no fit"));
        }

        std::cout << std::endl;

        if (reason != nullptr)
            notes.addIfNotAlreadyThere (juce::String ("n/a: ") + reason);
    }

    if (anyWithoutFit)
        notes.add ("no fit: the response did not fall 35 dB within 1.5 x the setting + 0.5 s");

    if (! notes.isEmpty())
        std::cout << std::endl << notes.joinIntoString ("\n") << std::endl;

    return 0;
}
