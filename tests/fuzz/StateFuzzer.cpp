// libFuzzer target: arbitrary bytes as a host's stored-state blob. Whatever arrives, the
// processor must not crash, and every parameter must stay finite and inside its range.

#include "PluginProcessor.h"

#include <cstdlib>

using namespace vlm;

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // Kept for the whole run and never destroyed: JUCE's own statics may go before ours at exit.
    static auto* juce = new juce::ScopedJuceInitialiser_GUI();
    static auto& processor = *new ReverbPluginAudioProcessor();
    juce::ignoreUnused (juce);

    processor.setStateInformation (data, (int) size);

    for (auto* parameter : processor.getParameters())
    {
        const auto value = parameter->getValue();
        if (! (value >= 0.0f && value <= 1.0f))
            std::abort();
    }

    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    if (saved.getSize() < 9)
        std::abort();

    return 0;
}
