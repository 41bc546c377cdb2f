// libFuzzer target: arbitrary bytes as a preset file, read the way the preset manager reads a
// user file, and as a factory file name. Nothing may crash; a refused document changes nothing.
// (Text that is not UTF-8 is turned away before parsing, as the preset manager does.)

#include "PluginProcessor.h"
#include "state/ParameterState.h"
#include "state/PresetNames.h"
#include "state/UntrustedXml.h"

#include <cstdlib>

using namespace vlm;

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // Kept for the whole run and never destroyed: JUCE's own statics may go before ours at exit.
    static auto* juce = new juce::ScopedJuceInitialiser_GUI();
    static auto& processor = *new ReverbPluginAudioProcessor();
    juce::ignoreUnused (juce);

    const auto text = validUtf8Text (data, size);
    if (! text)
        return 0;

    juce::String category, name;
    PresetNames::splitFactoryFileName (*text, category, name);

    if (auto document = parseUntrustedXml (*text))
    {
        const auto before = processor.apvts.copyState().toXmlString();

        if (! ParameterState::restore (processor.apvts, *document) && processor.apvts.copyState().toXmlString() != before)
            std::abort();   // a refused document must leave the parameters alone
    }

    for (auto* parameter : processor.getParameters())
    {
        const auto value = parameter->getValue();
        if (! (value >= 0.0f && value <= 1.0f))
            std::abort();
    }

    return 0;
}
