// velmora-measure: acoustic figures of the reverb engines, for checking them against their
// settings. Prints a table of measured RT60 (Schroeder integration of the impulse response,
// T30 fit) for the given engine types and decay settings.
//
// usage: velmora-measure [--rate HZ] [--size S] [--damping D] [--types 0,1,..] [--decays 0.2,0.7,..]
//                        [--band HZ]   (measure in the octave band around HZ instead of broadband)

#include "DecayAnalysis.h"
#include "dsp/reverb/ReverbEngineFactory.h"

#include <juce_events/juce_events.h>

#include <iostream>

using namespace vlm;

namespace
{
    /** The response's energy per sample, optionally in one octave band around bandHz. */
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

    std::vector<double> numberList (const juce::String& text)
    {
        std::vector<double> values;
        for (const auto& item : juce::StringArray::fromTokens (text, ",", {}))
            values.push_back (item.getDoubleValue());
        return values;
    }
}

int main (int argc, char* argv[])
{
    juce::ScopedJuceInitialiser_GUI juce;

    double rate = 48000.0;
    float size = 0.5f, damping = 0.5f;
    double bandHz = 0.0;
    auto types = numberList ("0,1,2,3,4,5,6,7,8");
    auto decays = numberList ("0.2,0.5,0.7,2,5");

    for (int i = 1; i + 1 < argc; i += 2)
    {
        const juce::String option (argv[i]), value (argv[i + 1]);
        if (option == "--rate")
            rate = value.getDoubleValue();
        else if (option == "--size")
            size = value.getFloatValue();
        else if (option == "--damping")
            damping = value.getFloatValue();
        else if (option == "--types")
            types = numberList (value);
        else if (option == "--decays")
            decays = numberList (value);
        else if (option == "--band")
            bandHz = value.getDoubleValue();
        else
        {
            std::cerr << "velmora-measure: unknown option " << option << std::endl;
            return 1;
        }
    }

    std::cout << "RT60 (s) measured at " << rate << " Hz, size " << size << ", damping " << damping
              << (bandHz > 0 ? ", octave band at " + juce::String (bandHz) + " Hz" : juce::String (", broadband")) << std::endl;
    std::cout << "type       ";
    for (auto d : decays)
        std::cout << juce::String ("set " + juce::String (d, 2)).paddedLeft (' ', 10);
    std::cout << std::endl;

    for (auto t : types)
    {
        const auto type = (ReverbType) (int) t;
        std::cout << juce::String (ReverbTypeInfo::names[(int) t]).paddedRight (' ', 11);
        for (auto d : decays)
            std::cout << juce::String (measureRt60 (type, rate, size, damping, (float) d, bandHz), 3).paddedLeft (' ', 10);
        std::cout << std::endl;
    }

    return 0;
}
