// libFuzzer target: arbitrary bytes as a host's stored-state blob. Whatever arrives, the
// processor must not crash, and every parameter must stay finite and inside its range.

#include "FuzzHarness.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& processor = vlm::fuzz::processor();

    processor.setStateInformation (data, (int) size);
    vlm::fuzz::requireParametersInRange (processor);

    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    if (saved.getSize() < 9)
        std::abort();

    return 0;
}
