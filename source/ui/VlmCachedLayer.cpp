/*
 * Draws canvas areas through offscreen images placed on the physical pixel grid. A CachedLayer
 * keeps one image of its area and repaints it only when the pixel density changes or after
 * clear(); drawOnPixelGrid paints a fresh image on every call. Both scale the painter's canvas
 * coordinates into image pixels, then draw the image back with the inverse transform and
 * low-quality resampling, so each image pixel lands on one screen pixel.
 */
#include "ui/VlmCachedLayer.h"

namespace vlm::ui
{
    CachedLayer::CachedLayer (juce::Rectangle<float> a, juce::Image::PixelFormat f, Painter p) :
        area (a), format (f), painter (std::move (p))
    {}

    juce::Rectangle<int> CachedLayer::pixelSize (float scale) const
    {
        // Each side is rounded separately; for example, a 200 by 48 area at 1.25 gives 250 by 60
        // pixels.
        return { juce::roundToInt (area.getWidth() * scale), juce::roundToInt (area.getHeight() * scale) };
    }

    void CachedLayer::draw (juce::Graphics& g)
    {
        const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
        const auto size = pixelSize (scale);

        // A zero-sized layer draws nothing and keeps any old image.
        if (size.isEmpty())
            return;

        // `imageScale` starts at 0, so the first draw always paints; clear() empties the image and
        // forces the next one.
        if (scale != imageScale || ! image.isValid())
        {
            image = juce::Image (format, size.getWidth(), size.getHeight(), true);
            juce::Graphics layer (image);
            // Moves the area's corner to the image origin and scales by the rounded pixel size
            // over the area size, which can differ slightly from `scale`.
            layer.addTransform (juce::AffineTransform::translation (-area.getPosition())
                                    .scaled ((float) size.getWidth() / area.getWidth(), (float) size.getHeight() / area.getHeight()));
            painter (layer);
            imageScale = scale;
        }

        // Pixel for pixel on screen: nothing is left to interpolate, so this is a straight copy.
        const juce::Graphics::ScopedSaveState saved (g);
        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
        g.drawImageTransformed (
            image, juce::AffineTransform::scale (area.getWidth() / (float) size.getWidth(), area.getHeight() / (float) size.getHeight())
                       .translated (area.getPosition()));
    }

    void drawOnPixelGrid (juce::Graphics& g, juce::Rectangle<float> area, const std::function<void (juce::Graphics&)>& paint)
    {
        // Four canvas units are whole pixels at every window size (75, 100, 125, 150 %).
        constexpr float grid = 4.0f;
        // The area grows outward to multiples of four canvas units; for example, x from 10 to 30
        // becomes 8 to 32, 24 units, which is 30 pixels at 125 %.
        const auto left = std::floor (area.getX() / grid) * grid, top = std::floor (area.getY() / grid) * grid;
        const auto right = std::ceil (area.getRight() / grid) * grid, bottom = std::ceil (area.getBottom() / grid) * grid;
        const juce::Rectangle<float> snapped { left, top, right - left, bottom - top };

        const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
        const auto width = juce::roundToInt (snapped.getWidth() * scale), height = juce::roundToInt (snapped.getHeight() * scale);

        // Skipped when the area would be empty or lies wholly outside the clip of this repaint.
        if (width <= 0 || height <= 0 || ! g.clipRegionIntersects (snapped.getSmallestIntegerContainer()))
            return;

        juce::Image part (juce::Image::ARGB, width, height, true);

        {
            // The image's Graphics is scoped so that painting into it has finished before the
            // image is drawn.
            juce::Graphics partGraphics (part);
            partGraphics.addTransform (juce::AffineTransform::translation (-left, -top)
                                           .scaled ((float) width / snapped.getWidth(), (float) height / snapped.getHeight()));
            paint (partGraphics);
        }

        const juce::Graphics::ScopedSaveState saved (g);
        // The copy is made at full opacity whatever opacity the caller had set; the saved state
        // restores it afterwards.
        g.setOpacity (1.0f);
        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
        g.drawImageTransformed (
            part,
            juce::AffineTransform::scale (snapped.getWidth() / (float) width, snapped.getHeight() / (float) height).translated (left, top));
    }
}
