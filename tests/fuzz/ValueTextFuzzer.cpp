// libFuzzer target: arbitrary text typed into the value-entry field, read as every kind of value
// and, for a crossover, applied the way the surface applies it. Nothing may crash, no reading
// may be NaN, and the crossovers must stay inside their range.

#include "FuzzHarness.h"

#include "state/Utf8Text.h"
#include "ui/VlmContext.h"

using namespace vlm;

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static auto& context = *new vlm::ui::Context (fuzz::processor());

    const auto text = validUtf8Text (data, size);
    if (! text)
        return 0;

    using vlm::ui::ParamKind;
    for (auto kind : { ParamKind::PreDelay, ParamKind::Size, ParamKind::Decay, ParamKind::Damping, ParamKind::Width, ParamKind::Mix,
                       ParamKind::Gain, ParamKind::Frequency })
    {
        const auto value = vlm::ui::parseDisplayValue (kind, *text);
        if (std::isnan (value))
            std::abort();

        vlm::ui::formatValue (kind, (float) value);
    }

    vlm::ui::editCrossover (context, (int) (size % 3)) (*text);

    for (int i = 0; i < 3; ++i)
    {
        const auto hz = context.crossover (i);
        if (! (hz >= 20.0f && hz <= 20000.0f))
            std::abort();
    }

    return 0;
}
