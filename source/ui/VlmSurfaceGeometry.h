#pragma once

#include "ui/VlmLayout.h"

#include <array>

// Where the surface's parts sit on the canvas and what each of their pictures covers: the areas
// that the painting draws in and the change tracking repaints.
namespace vlm::ui::areas
{
    using layout::Rect;

    // Band-0 rectangles of the six cells, in cell order.
    extern const std::array<Rect, 6> knobRects, valueRects, labelRects;

    // Band-0 rectangles of a band's keys: reverb, solo, algorithm name, back, forward.
    extern const std::array<Rect, 5> bandKeyRects;

    // Image placements per band or per size key; each image is cut to its own place.
    extern const std::array<Rect, 4> pointerPlaces, reverbDownPlaces, reverbLatchedPlaces, soloDownPlaces, soloLatchedPlaces,
        typePrevPlaces, typeNextPlaces, ledReverbPlaces, sizeDownPlaces, sizeLatchedPlaces;

    // Text heights, so that where a text is drawn and where it may leave ink agree.
    inline constexpr float keyCaption = 17.77f, programHeight = 20.51f, sizeCaption = 15.04f, labelHeight = 13.67f, valueHeight = 15.04f,
                           gainLabelHeight = 15.04f, gainValueHeight = 16.41f, versionHeight = 16.41f;

    Rect sizeKeyRect (int k);
    juce::Rectangle<int> enclosing (Rect r);

    /** Where a text drawn in an area may leave ink: glyphs of a tall face stand over the box. */
    Rect textInk (Rect area, float height);

    Rect pointerPlace (int band, int cell);

    /** A pointer's reach at any turn: the square around the circle through its corners. */
    Rect pointerReach (int band, int cell);

    Rect valueArea (int band, int cell);
    Rect labelArea (int band, int cell);
    Rect knobPicture (int band, int cell);

    /** The "REVERB" caption, beside the key's LED. */
    Rect reverbCaption (int band);

    /** Everything a band draws: its bay, the key and LED images that reach past it, its texts. */
    Rect bandPicture (int band);

    Rect hintArea();

    /** The gain slider's rider at a normalised value, between the slider's travel ends. */
    Rect riderPlace (float x0, float x1, float normalised);
}
