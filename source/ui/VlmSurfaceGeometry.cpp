/*
 * Derives canvas rectangles for the surface's parts from layout constants. Band-0 rectangles are
 * shifted by the band pitch, and each band has its own image placements. The covering areas add
 * room for antialiasing, rotation and text ink. Painting tests these areas against the clip, and
 * change tracking repaints the same areas, so the two always agree on what a change touches.
 */
#include "ui/VlmSurfaceGeometry.h"

#include <cmath>

namespace vlm::ui::areas
{
    const std::array<Rect, 6> knobRects { layout::r_knob0_pre,  layout::r_knob0_size,  layout::r_knob0_decay,
                                          layout::r_knob0_damp, layout::r_knob0_width, layout::r_knob0_mix };
    const std::array<Rect, 6> valueRects { layout::r_value0_pre,  layout::r_value0_size,  layout::r_value0_decay,
                                           layout::r_value0_damp, layout::r_value0_width, layout::r_value0_mix };
    const std::array<Rect, 5> bandKeyRects { layout::r_on0, layout::r_solo0, layout::r_type0, layout::r_type0_prev, layout::r_type0_next };
    const std::array<Rect, 6> labelRects { layout::r_label0_pre,  layout::r_label0_size,  layout::r_label0_decay,
                                           layout::r_label0_damp, layout::r_label0_width, layout::r_label0_mix };

    const std::array<Rect, 4> pointerPlaces { layout::p_pointerB0On, layout::p_pointerB1On, layout::p_pointerB2On, layout::p_pointerB3On };
    const std::array<Rect, 4> reverbDownPlaces { layout::p_reverbDown0, layout::p_reverbDown1, layout::p_reverbDown2,
                                                 layout::p_reverbDown3 };
    const std::array<Rect, 4> reverbLatchedPlaces { layout::p_reverbLatched0, layout::p_reverbLatched1, layout::p_reverbLatched2,
                                                    layout::p_reverbLatched3 };
    const std::array<Rect, 4> soloDownPlaces { layout::p_soloDown0, layout::p_soloDown1, layout::p_soloDown2, layout::p_soloDown3 };
    const std::array<Rect, 4> soloLatchedPlaces { layout::p_soloLatched0, layout::p_soloLatched1, layout::p_soloLatched2,
                                                  layout::p_soloLatched3 };
    const std::array<Rect, 4> typePrevPlaces { layout::p_typePrev0, layout::p_typePrev1, layout::p_typePrev2, layout::p_typePrev3 };
    const std::array<Rect, 4> typeNextPlaces { layout::p_typeNext0, layout::p_typeNext1, layout::p_typeNext2, layout::p_typeNext3 };
    const std::array<Rect, 4> ledReverbPlaces { layout::p_ledReverb0, layout::p_ledReverb1, layout::p_ledReverb2, layout::p_ledReverb3 };
    const std::array<Rect, 4> sizeDownPlaces { layout::p_sizeDown0, layout::p_sizeDown1, layout::p_sizeDown2, layout::p_sizeDown3 };
    const std::array<Rect, 4> sizeLatchedPlaces { layout::p_sizeLatched0, layout::p_sizeLatched1, layout::p_sizeLatched2,
                                                  layout::p_sizeLatched3 };

    Rect sizeKeyRect (int k)
    {
        // Each size key sits one pitch right of the one before it; k = 2 gives the third key,
        // counting from the 75% key.
        return layout::r_size75.translated (layout::sizeKeyPitch * (float) k, 0.0f);
    }
    juce::Rectangle<int> enclosing (Rect r)
    {
        // Rounds outward, so a repaint never drops a partly covered edge pixel.
        return r.getSmallestIntegerContainer();
    }

    Rect textInk (Rect area, float height)
    {
        // Grows the area by 2 sideways and by 2 plus half the text height up and down. For
        // example, a height of 17.77 adds about 10.9 above and below.
        return area.expanded (2.0f, 2.0f + 0.5f * height);
    }

    Rect pointerPlace (int band, int cell)
    {
        // Takes the band's pointer placement for cell 0 and moves it by the offset of this cell's
        // knob from cell 0's knob.
        return pointerPlaces[(size_t) band] + (knobRects[(size_t) cell].getPosition() - layout::r_knob0_pre.getPosition());
    }

    Rect pointerReach (int band, int cell)
    {
        const auto place = pointerPlace (band, cell);
        // Half the diagonal is as far as any corner gets while the image turns about its centre.
        // For example, a 30 by 40 place gives a radius of 25 and a 50 by 50 square.
        const auto radius = 0.5f * std::hypot (place.getWidth(), place.getHeight());
        return Rect (2.0f * radius, 2.0f * radius).withCentre (place.getCentre());
    }

    Rect valueArea (int band, int cell)
    {
        return valueRects[(size_t) cell].translated (layout::bandPitch * (float) band, 0.0f);
    }
    Rect labelArea (int band, int cell)
    {
        return labelRects[(size_t) cell].translated (layout::bandPitch * (float) band, 0.0f);
    }
    Rect knobPicture (int band, int cell)
    {
        // Covers everything that one knob's value change alters: the turned pointer and the value
        // text below it.
        return pointerReach (band, cell).getUnion (textInk (valueArea (band, cell), valueHeight));
    }

    Rect reverbCaption (int band)
    {
        const auto on = layout::inBand (layout::r_on0, band);
        // Skips the first 24 units of the reverb key, where the LED sits; the width is clamped at
        // 0 so a narrow key gives an empty area, not a negative one.
        return on.withX (on.getX() + 24.0f).withWidth (juce::jmax (on.getWidth() - 24.0f, 0.0f));
    }

    Rect bandPicture (int band)
    {
        const auto i = (size_t) band;
        auto area = layout::inBand (layout::r_bay0, band);

        // The key and LED images are unioned in because they can reach past the bay's own
        // rectangle.
        for (auto place : { reverbDownPlaces[i], reverbLatchedPlaces[i], soloDownPlaces[i], soloLatchedPlaces[i], typePrevPlaces[i],
                            typeNextPlaces[i], ledReverbPlaces[i] })
            area = area.getUnion (place);

        for (int cell = 0; cell < (int) knobRects.size(); ++cell)
            area = area.getUnion (knobPicture (band, cell)).getUnion (textInk (labelArea (band, cell), labelHeight));

        // Takes the ink of the band name, algorithm name, reverb and solo captions, all drawn at
        // keyCaption height.
        for (auto text : { layout::inBand (layout::r_bandname0, band), layout::inBand (layout::r_type0, band), reverbCaption (band),
                           layout::inBand (layout::r_solo0, band) })
            area = area.getUnion (textInk (text, keyCaption));

        return area;
    }

    Rect hintArea()
    {
        // Trims 16 from the left, then sets the width to the full width less 32, so 16 also comes
        // off the right.
        return layout::r_hint.withTrimmedLeft (16.0f).withWidth (juce::jmax (0.0f, layout::r_hint.getWidth() - 32.0f));
    }

    Rect riderPlace (float x0, float x1, float normalised)
    {
        // Moves the rider so its centre lies at x0 + (x1 - x0) * normalised; with x0 = 100, x1 =
        // 300 and 0.25, the centre lands at 150. The vertical position is unchanged.
        return layout::p_slotRider.translated (x0 + (x1 - x0) * normalised - layout::p_slotRider.getCentreX(), 0.0f);
    }
}
