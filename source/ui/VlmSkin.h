#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace vlm::ui
{
    /** The decoded skin images: the plate and the images laid over it. Arrays are indexed by band,
        the size images by window-size key (0 = 75 %, 1 = 100 %, 2 = 125 %, 3 = 150 %). One shared
        instance, decoded on first use and never changed afterwards. */
    struct Skin
    {
        static Skin& get();

        juce::Image plate, menuPanel, slotRider;
        std::array<juce::Image, 4> pointerOn, pointerDim;
        juce::Image save, load, menu, presetPrev, presetNext;
        std::array<juce::Image, 4> sizeLatched, sizeDown;
        std::array<juce::Image, 4> typePrev, typeNext;
        std::array<juce::Image, 4> reverbLatched, reverbDown;
        std::array<juce::Image, 4> soloLatched, soloDown;
        std::array<juce::Image, 4> ledReverb;
        juce::Image ledSize;

    private:
        Skin();
    };

    /** Draws a skin image scaled to fill area moved right by dx. dy is not used: the only moving
        images (the size LED and the slider rider) move horizontally. A null image draws nothing. */
    void drawPart (juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> area, float dx, float dy);
}
