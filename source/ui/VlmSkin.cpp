/*
 * Builds the one shared set of skin images from resources embedded in the binary, and draws any of
 * them at its place on the canvas. The constructor asks loadLayer for each image by name, and
 * builds the names for the per-band and per-size-key arrays from a prefix, the index and an
 * optional suffix. A name with no resource leaves an invalid image, which drawPart skips. drawPart
 * scales the image to fill its area, shifted right by dx, inside drawOnPixelGrid.
 */
#include "ui/VlmSkin.h"
#include "ui/VlmCachedLayer.h"

#include <BinaryData.h>

namespace vlm::ui
{
    namespace
    {
        juce::Image loadLayer (const char* name)
        {
            // Resources are named after the layer plus a _png suffix, so "plate" is looked up as
            // plate_png.
            const auto resource = juce::String (name) + "_png";
            int size = 0;
            const auto* data = BinaryData::getNamedResource (resource.toRawUTF8(), size);

            // The cache hands every editor the same decoded image.
            return data != nullptr ? juce::ImageCache::getFromMemory (data, size) : juce::Image();
        }
    }

    Skin& Skin::get()
    {
        static Skin shared;
        return shared;
    }

    Skin::Skin()
    {
        plate = loadLayer ("plate");
        menuPanel = loadLayer ("menuPanel");
        slotRider = loadLayer ("slotRider");

        for (size_t i = 0; i < 4; ++i)
        {
            // The name is the prefix, the index, then the suffix. For i = 2, ("pointerB", "On")
            // gives pointerB2On and ("ledReverb") gives ledReverb2.
            const auto layer = [i] (const char* prefix, const char* suffix = "")
            { return loadLayer ((juce::String (prefix) + juce::String ((int) i) + suffix).toRawUTF8()); };

            pointerOn[i] = layer ("pointerB", "On");
            pointerDim[i] = layer ("pointerB", "Dim");
            ledReverb[i] = layer ("ledReverb");
            sizeLatched[i] = layer ("sizeLatched");
            sizeDown[i] = layer ("sizeDown");
            typePrev[i] = layer ("typePrev");
            typeNext[i] = layer ("typeNext");
            reverbLatched[i] = layer ("reverbLatched");
            reverbDown[i] = layer ("reverbDown");
            soloLatched[i] = layer ("soloLatched");
            soloDown[i] = layer ("soloDown");
        }

        save = loadLayer ("save");
        load = loadLayer ("load");
        menu = loadLayer ("menu");
        presetPrev = loadLayer ("presetPrev");
        presetNext = loadLayer ("presetNext");
        ledSize = loadLayer ("ledSize");
    }

    void drawPart (juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> area, float dx, float)
    {
        if (! image.isValid() || image.getWidth() <= 0 || image.getHeight() <= 0)
            return;

        const auto place = area.translated (dx, 0.0f);

        drawOnPixelGrid (g, place,
                         [&] (juce::Graphics& part)
                         {
            // Each axis is scaled on its own, so an image twice the size of its place is drawn at
            // half size.
            part.drawImageTransformed (image, juce::AffineTransform::scale (place.getWidth() / (float) image.getWidth(),
                                                                            place.getHeight() / (float) image.getHeight())
                                                  .translated (place.getX(), place.getY()));
        });
    }
}
