#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

namespace vlm::ui
{
    /** A picture of one canvas area that does not change at a given scale, painted once at the
        screen's pixel density and then copied pixel for pixel. It paints itself again when the
        pixel density changes (the window was scaled) or after clear(). */
    class CachedLayer
    {
    public:
        /** Paints the layer in canvas coordinates. */
        using Painter = std::function<void (juce::Graphics&)>;

        /** An opaque layer (RGB) or one with transparency (ARGB) over `area`. */
        CachedLayer (juce::Rectangle<float> area, juce::Image::PixelFormat, Painter);

        /** Copies the layer into `g` (canvas coordinates), painting it first if it is stale. */
        void draw (juce::Graphics& g);

        void clear() { image = {}; }

        /** The layer's pixel size at a pixel density. */
        juce::Rectangle<int> pixelSize (float scale) const;

    private:
        const juce::Rectangle<float> area;
        const juce::Image::PixelFormat format;
        const Painter painter;
        juce::Image image;
        float imageScale = 0.0f;
    };

    /** Paints (in canvas coordinates) into an image of its own that covers `area` on the
        screen's pixel grid, then copies that image into `g` pixel for pixel.

        The software renderer resamples a scaled or turned image along each run of pixels it
        fills, so an image cut by the edge of a partial repaint would come out slightly unlike
        the same image painted whole. Drawn this way it always lands the same. */
    void drawOnPixelGrid (juce::Graphics& g, juce::Rectangle<float> area, const std::function<void (juce::Graphics&)>& paint);
}
