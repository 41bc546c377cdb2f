#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace skinart
{
    /** The three Space Grotesk faces the lettering is set in. */
    struct Faces
    {
        juce::Typeface::Ptr medium, bold, regular;
    };

    /** One image to write: its file name without ".png" and its pixels. */
    struct Layer
    {
        juce::String name;
        juce::Image image;
    };

    /** The application's icon, size x size pixels with a transparent surround: a plate with the
        display's glass, on which four reverb tails ring out in the bands' colours. */
    juce::Image appIcon (int size);

    /** Draws the skin from the layout rectangles at two pixels per reference unit. */
    class Renderer
    {
    public:
        explicit Renderer (Faces faces);
        ~Renderer();

        /** The plate and the 52 images laid over it, in the order the plug-in embeds them. */
        std::vector<Layer> skinLayers();

        /** The overlay kit's panel and its two button faces. */
        std::vector<Layer> contextLayers();

        /** The plate at 100 % with every latched and lit state and sample lettering over it,
            optionally cut to a part of the canvas and scaled. */
        juce::Image preview (juce::Rectangle<float> area, float pixelsPerUnit);

    private:
        struct Impl;
        std::unique_ptr<Impl> impl;
    };
}
