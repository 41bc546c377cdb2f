/*
 * Tracks what the surface's picture last showed so a repaint covers only the canvas areas that now
 * differ. readShown gathers a Shown snapshot: every knob and gain value, each band's algorithm and
 * switches, each key's pressed state, the program text and the hint. repaintChanges compares that
 * snapshot with the stored one and asks for a repaint of the geometry area of each difference. It
 * then keeps the new snapshot as the baseline for the next call.
 */
#include "ui/VlmSurface.h"
#include "ui/VlmSurfaceGeometry.h"

namespace vlm::ui
{
    using namespace areas;

    Surface::Shown Surface::readShown() const
    {
        Shown now;

        for (size_t k = 0; k < knobs.size(); ++k)
            now.knobs[k] = normalisedValue (knobs[k]->target(), 0.0f);

        // The 0.5 fallback is the same one paintSlider uses, so a slider without a parameter
        // always compares equal and is never repainted.
        now.gains = { normalisedValue (inputSlider->target(), 0.5f), normalisedValue (outputSlider->target(), 0.5f) };

        for (int b = 0; b < numBands; ++b)
        {
            const auto i = (size_t) b;
            now.types[i] = context.typeOf (b);
            now.enabled[i] = context.bandEnabled (b);
            now.soloed[i] = context.bandSolo (b);
            now.audible[i] = context.audible (b);
        }

        now.pressed.reserve (keys.size());

        for (const auto& key : keys)
            now.pressed.push_back (key.first->pressed);

        now.program = programText();
        now.hint = hint;
        return now;
    }

    void Surface::repaintCanvas (juce::Rectangle<float> canvasArea)
    {
        repaint (enclosing (canvasArea.expanded (2.0f)));
    }

    void Surface::repaintChanges()
    {
        auto now = readShown();

        for (int b = 0; b < numBands; ++b)
        {
            const auto i = (size_t) b;

            // A band-wide change repaints the whole band picture, which already covers every knob,
            // so the per-knob checks are skipped.
            if (now.types[i] != shown.types[i] || now.enabled[i] != shown.enabled[i] || now.soloed[i] != shown.soloed[i]
                || now.audible[i] != shown.audible[i])
            {
                repaintCanvas (bandPicture (b));
                continue;
            }

            for (int cell = 0; cell < numCells; ++cell)
                if (now.knobs[i * (size_t) numCells + (size_t) cell] != shown.knobs[i * (size_t) numCells + (size_t) cell])
                    repaintCanvas (knobPicture (b, cell));
        }

        const std::array<std::pair<const Slot*, Rect>, 2> sliders { { { inputSlider.get(), layout::r_value_input },
                                                                      { outputSlider.get(), layout::r_value_output } } };

        // Both the new and the old rider places are repainted, so the old rider is wiped as the
        // new one is drawn. For example, a move from 0.2 to 0.8 covers both spots plus the value
        // text.
        for (size_t g = 0; g < sliders.size(); ++g)
            if (now.gains[g] != shown.gains[g])
                repaintCanvas (riderPlace (sliders[g].first->x0, sliders[g].first->x1, now.gains[g])
                                   .getUnion (riderPlace (sliders[g].first->x0, sliders[g].first->x1, shown.gains[g]))
                                   .getUnion (textInk (sliders[g].second, gainValueHeight)));

        // On the first call shown.pressed is empty, so every key that has a pressed area is
        // repainted; keys with an empty area, such as the program name, never are.
        for (size_t k = 0; k < keys.size(); ++k)
            if (k >= shown.pressed.size() || now.pressed[k] != shown.pressed[k])
                if (! keys[k].second.isEmpty())
                    repaintCanvas (keys[k].second);

        if (now.program != shown.program)
            repaintCanvas (textInk (layout::r_preset_name, programHeight));

        if (now.hint != shown.hint)
            repaintCanvas (textInk (hintArea(), keyCaption));

        // The move makes this snapshot the baseline, so each difference is repainted once.
        shown = std::move (now);
    }
}
