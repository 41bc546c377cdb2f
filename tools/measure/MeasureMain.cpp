// velmora-measure: acoustic figures of the reverb engines, for checking them against their
// settings. Prints a table of measured RT60 (Schroeder integration of the impulse response,
// T30 fit) for the given engine types and decay settings. MeasureCommandLine::helpText() has the
// options.

#include "CommandLine.h"
#include "DecayAnalysis.h"
#include "MeasureOptions.h"
#include "ToolMain.h"
#include "dsp/engines/ReverbEngineFactory.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <cstdio>
#include <iostream>

using namespace vlm;

namespace
{
    /** Why an engine's response has no RT60, or nothing where it has one. */
    const char* noDecayReason (ReverbType type)
    {
        if (type == ReverbType::Reverse)
            return "Reverse plays its input backwards in windows: its response swells and stops rather than decays";

        if (type == ReverbType::Gated)
            return "Gated shuts its tail with a gate after a hold set by size: there is no exponential decay to fit";

        return nullptr;
    }

    double measureRt60 (ReverbType type, const MeasureOptions& options, float decaySeconds)
    {
        auto engine = ReverbEngineFactory::create (type);
        engine->prepare ({ options.rate, 1024, 2 });
        engine->setSize (options.size);
        engine->setDecay (decaySeconds);
        engine->setDamping (options.damping);

        const auto length = (int) std::ceil ((1.5 * decaySeconds + 0.5) * options.rate);
        const auto energy = DecayAnalysis::impulseEnergy (*engine, options.rate, length, options.bandHz);
        return DecayAnalysis::rt60 (energy, options.rate);
    }

    juce::String cell (const juce::String& text)
    {
        return text.paddedLeft (' ', 10);
    }

    /** The conditions measured in, then a column heading for each decay setting. */
    void printHeading (const MeasureOptions& options)
    {
        std::cout << "RT60 in seconds (T30 fit) at " << options.rate << " Hz, size " << options.size << ", damping " << options.damping
                  << (options.bandHz > 0 ? ", octave band at " + juce::String (options.bandHz) + " Hz" : juce::String (", broadband"))
                  << std::endl;

        std::cout << juce::String ("decay set (s)").paddedRight (' ', 14);
        for (auto d : options.decays)
            std::cout << cell (juce::String::formatted ("%.2f", d));
        std::cout << std::endl;
    }

    /** What the cells that hold no figure need said under the table. */
    struct Notes
    {
        juce::StringArray noDecay;   // why an engine shows n/a, once for each
        bool anyWithoutFit = false;
    };

    /** One row an engine, measured at every decay setting. */
    void printRow (ReverbType type, const MeasureOptions& options, Notes& notes)
    {
        std::cout << juce::String (ReverbTypeInfo::names[(int) type]).paddedRight (' ', 14);
        const auto* reason = noDecayReason (type);

        for (auto d : options.decays)
        {
            if (reason != nullptr)
            {
                std::cout << cell ("n/a");
                continue;
            }

            const auto rt60 = measureRt60 (type, options, d);
            notes.anyWithoutFit = notes.anyWithoutFit || rt60 <= 0.0;

            std::cout << cell (rt60 > 0.0 ? juce::String::formatted ("%.3f", rt60) : juce::String ("no fit"));
        }

        std::cout << std::endl;

        if (reason != nullptr)
            notes.noDecay.addIfNotAlreadyThere (juce::String ("n/a: ") + reason);
    }

    void printNotes (const Notes& notes)
    {
        auto lines = notes.noDecay;

        if (notes.anyWithoutFit)
            lines.add ("no fit: the response did not fall 35 dB within 1.5 x the setting + 0.5 s");

        if (! lines.isEmpty())
            std::cout << std::endl << lines.joinIntoString ("\n") << std::endl;
    }
}

int toolMain (const juce::StringArray& args)
{
    juce::ScopedJuceInitialiser_GUI juce;

    juce::String error;
    const auto options = MeasureCommandLine::parse (args, error);

    if (! options)
    {
        std::cerr << "velmora-measure: " << error << std::endl;
        return CommandLine::usageError;
    }

    if (options->help)
    {
        std::cout << MeasureCommandLine::helpText();
        return CommandLine::done;
    }

    printHeading (*options);

    Notes notes;
    for (auto type : options->types)
        printRow (type, *options, notes);

    printNotes (notes);

    return CommandLine::done;
}
