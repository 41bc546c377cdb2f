#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

/** The control surface's fixed geometry on its reference canvas (r_window), and its colours.
    r_ names are areas for controls and text, p_ names are where the skin image of the same name
    is drawn (each image has twice the resolution of its placement). The surface reads only the
    band-0 areas and adds bandPitch x b itself. */
namespace vlm::ui::layout
{
    using Rect = juce::Rectangle<float>;

    /** The reference canvas, in reference units: everything is laid out on it once, and the
        editor scales it as a whole to the window's size. */
    inline constexpr int canvasWidth = 1200, canvasHeight = 880;

    /** Horizontal distance between the four band bays. */
    inline constexpr float bandPitch = 288.0f;

    /** How far each window-size key (and its LED) sits right of the previous one. */
    inline constexpr float sizeKeyPitch = 56.0f;

    inline Rect inBand (Rect band0, int band)
    {
        return band0.translated (bandPitch * (float) band, 0.0f);
    }

    //==============================================================================================
    // Colours

    inline const juce::Colour legendMain { 0xffe3f2f7 };
    inline const juce::Colour lcdMain { 0xffe2f2f8 };
    inline const juce::Colour plate { 0xff1a2126 };
    inline const juce::Colour glass { 0xff05070b };

    /** Band colours while the band is audible (violet, blue, green, yellow-green), and not. */
    inline const std::array<juce::Colour, 4> bandLit { juce::Colour (0xffa898fc), juce::Colour (0xff80b9fb), juce::Colour (0xff58f8cb),
                                                       juce::Colour (0xffe2fa79) };
    inline const std::array<juce::Colour, 4> bandDim { juce::Colour (0xff3f2f77), juce::Colour (0xff19486d), juce::Colour (0xff105443),
                                                       juce::Colour (0xff4a5312) };

    //==============================================================================================
    // Areas: band 0 (the knob cells are pre, size, decay in the first row, damp, width, mix in the second)

    inline const Rect r_bay0 { 36, 316, 264, 396 };
    inline const Rect r_bandname0 { 36, 321, 264, 26 };
    inline const Rect r_type0_prev { 44, 356, 38, 34 };
    inline const Rect r_type0 { 86, 356, 164, 34 };
    inline const Rect r_type0_next { 254, 356, 38, 34 };
    inline const Rect r_on0 { 44, 408, 146, 44 };
    inline const Rect r_on0_led { 58, 420, 20, 20 };
    inline const Rect r_solo0 { 202, 408, 90, 44 };
    inline const Rect r_label0_pre { 36, 461, 88, 22 };
    inline const Rect r_label0_size { 124, 461, 88, 22 };
    inline const Rect r_label0_decay { 212, 461, 88, 22 };
    inline const Rect r_label0_damp { 36, 585, 88, 22 };
    inline const Rect r_label0_width { 124, 585, 88, 22 };
    inline const Rect r_label0_mix { 212, 585, 88, 22 };
    inline const Rect r_knob0_pre { 41, 483, 78, 78 };
    inline const Rect r_knob0_size { 129, 483, 78, 78 };
    inline const Rect r_knob0_decay { 217, 483, 78, 78 };
    inline const Rect r_knob0_damp { 41, 607, 78, 78 };
    inline const Rect r_knob0_width { 129, 607, 78, 78 };
    inline const Rect r_knob0_mix { 217, 607, 78, 78 };
    inline const Rect r_value0_pre { 36, 560, 88, 24 };
    inline const Rect r_value0_size { 124, 560, 88, 24 };
    inline const Rect r_value0_decay { 212, 560, 88, 24 };
    inline const Rect r_value0_damp { 36, 684, 88, 24 };
    inline const Rect r_value0_width { 124, 684, 88, 24 };
    inline const Rect r_value0_mix { 212, 684, 88, 24 };

    // Bands 1 to 3 have the same areas one bay pitch further right each: see inBand().

    //==============================================================================================
    // Areas: the rest of the surface

    inline const Rect r_window { 0.0f, 0.0f, (float) canvasWidth, (float) canvasHeight };
    inline const Rect r_title { 40, 40, 260, 34 };
    inline const Rect r_preset_prev { 306, 32, 44, 50 };
    inline const Rect r_preset_name { 354, 32, 260, 50 };
    inline const Rect r_preset_next { 618, 32, 44, 50 };
    inline const Rect r_save { 684, 26, 76, 62 };
    inline const Rect r_load { 768, 26, 76, 62 };
    inline const Rect r_menu { 852, 26, 76, 62 };
    inline const Rect r_size75 { 944, 30, 52, 40 };
    inline const Rect r_size75_led { 956, 76, 28, 3.5f };
    inline const Rect r_display { 36, 120, 1128, 180 };
    inline const Rect r_spectrum { 44, 140, 1112, 124 };

    // The display's areas with the crossovers at 200 Hz, 1 kHz and 5 kHz; the display recomputes
    // them from the live frequencies.
    inline const Rect r_split0 { 402, 126, 20, 148 };
    inline const Rect r_handle0 { 370, 270, 84, 24 };

    inline const Rect r_label_input { 36, 730, 90, 24 };
    inline const Rect r_slot_input { 138, 732, 348, 20 };
    inline const Rect r_rider_input { 303, 724, 18, 36 };
    inline const Rect r_value_input { 502, 729, 86, 26 };
    inline const Rect r_label_output { 612, 730, 90, 24 };
    inline const Rect r_slot_output { 714, 732, 348, 20 };
    inline const Rect r_value_output { 1078, 729, 86, 26 };
    inline const Rect r_wordmark { 36, 792, 184, 62 };
    inline const Rect r_hint { 244, 796, 712, 54 };
    inline const Rect r_version { 980, 792, 184, 62 };

    //==============================================================================================
    // Image placements, in skin order. Each is cut to its own image, so they do not follow the
    // bay pitch. p_ledSize marks the 75 % key (the surface moves it by sizeKeyPitch per key),
    // p_slotRider is the INPUT rider at mid travel, and the pointers sit on each band's PRE-DELAY knob.

    inline const Rect p_plate = r_window;
    inline const Rect p_pointerB0On { 57.5f, 499.5f, 45, 45 };
    inline const Rect p_pointerB0Dim { 57.5f, 499.5f, 45, 45 };
    inline const Rect p_pointerB1On { 345.5f, 499.5f, 45, 45 };
    inline const Rect p_pointerB1Dim { 345.5f, 499.5f, 45, 45 };
    inline const Rect p_pointerB2On { 633.5f, 499.5f, 45, 45 };
    inline const Rect p_pointerB2Dim { 633.5f, 499.5f, 45, 45 };
    inline const Rect p_pointerB3On { 921.5f, 499.5f, 45, 45 };
    inline const Rect p_pointerB3Dim { 921.5f, 499.5f, 45, 45 };
    inline const Rect p_menuPanel { 459.5f, 289.5f, 281, 301 };
    inline const Rect p_save { 668, 10, 112, 95.5f };
    inline const Rect p_load { 752, 10, 112, 95.5f };
    inline const Rect p_menu { 836, 10, 112, 95.5f };
    inline const Rect p_presetPrev { 250, 16, 120, 85 };
    inline const Rect p_presetNext { 566.5f, 16, 117, 122 };
    inline const Rect p_sizeLatched0 { 928, 14, 72, 81.5f };
    inline const Rect p_sizeDown0 { 928, 14, 72, 75 };
    inline const Rect p_sizeLatched1 { 984, 14, 72, 81.5f };
    inline const Rect p_sizeDown1 { 984, 14, 72, 75 };
    inline const Rect p_sizeLatched2 { 1052, 14, 72, 81.5f };
    inline const Rect p_sizeDown2 { 1052, 14, 72, 72 };
    inline const Rect p_sizeLatched3 { 1108, 14, 76, 81.5f };
    inline const Rect p_sizeDown3 { 1108, 14, 76, 72 };
    inline const Rect p_reverbLatched0 { 28, 392, 174, 78.5f };
    inline const Rect p_reverbDown0 { 28, 392, 174, 78.5f };
    inline const Rect p_soloLatched0 { 194, 392, 117, 78.5f };
    inline const Rect p_soloDown0 { 194, 392, 117, 78.5f };
    inline const Rect p_typePrev0 { 28, 340, 73, 69 };
    inline const Rect p_typeNext0 { 238, 340, 73.5f, 68.5f };
    inline const Rect p_reverbLatched1 { 316, 392, 174, 78.5f };
    inline const Rect p_reverbDown1 { 316, 392, 174, 78.5f };
    inline const Rect p_soloLatched1 { 483, 392, 116.5f, 78.5f };
    inline const Rect p_soloDown1 { 483, 392, 116.5f, 78.5f };
    inline const Rect p_typePrev1 { 316, 340, 73.5f, 68.5f };
    inline const Rect p_typeNext1 { 526, 340, 73.5f, 68.5f };
    inline const Rect p_reverbLatched2 { 604, 392, 174, 78.5f };
    inline const Rect p_reverbDown2 { 604, 392, 174, 78.5f };
    inline const Rect p_soloLatched2 { 771.5f, 392, 116, 78 };
    inline const Rect p_soloDown2 { 771.5f, 392, 116, 78 };
    inline const Rect p_typePrev2 { 604, 340, 73.5f, 68 };
    inline const Rect p_typeNext2 { 814, 340, 73.5f, 68 };
    inline const Rect p_reverbLatched3 { 892, 392, 173.5f, 78 };
    inline const Rect p_reverbDown3 { 892, 392, 173.5f, 78 };
    inline const Rect p_soloLatched3 { 1060, 392, 115.5f, 77.5f };
    inline const Rect p_soloDown3 { 1060, 392, 115.5f, 77.5f };
    inline const Rect p_typePrev3 { 892, 340, 73.5f, 68 };
    inline const Rect p_typeNext3 { 1102, 340, 73.5f, 67 };
    inline const Rect p_ledReverb0 { 36, 414, 47.5f, 86.5f };
    inline const Rect p_ledReverb1 { 324, 412.5f, 49, 39.5f };
    inline const Rect p_ledReverb2 { 612, 414, 47, 86.5f };
    inline const Rect p_ledReverb3 { 916, 414.5f, 31, 31 };
    inline const Rect p_ledSize { 954.5f, 69.5f, 30, 12.5f };
    inline const Rect p_slotRider { 275, 696, 74, 92 };
}

namespace vlm::ui
{
    /** Colours derived from the layout colours. */
    struct Palette
    {
        static inline const juce::Colour panel = layout::plate;
        static inline const juce::Colour ink = layout::legendMain;
        static inline const juce::Colour inkQuiet = layout::legendMain.withAlpha (0.55f);
    };
}
