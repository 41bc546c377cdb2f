// libFuzzer target: arbitrary bytes as a preset file, read the way the preset manager reads a
// user file, and as a factory file name. Nothing may crash; a refused document changes nothing.
// (Text that is not UTF-8 is turned away before parsing, as the preset manager does.)

#include "FuzzHarness.h"

#include "state/ParameterState.h"
#include "state/PresetNames.h"
#include "state/UntrustedXml.h"

using namespace vlm;

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& processor = fuzz::processor();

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

    fuzz::requireParametersInRange (processor);
    return 0;
}
