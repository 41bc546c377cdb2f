#pragma once

#include "ui/VlmCachedLayer.h"
#include "ui/VlmContext.h"
#include "ui/VlmHintSource.h"

#include <juce_dsp/juce_dsp.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <utility>

namespace vlm
{
    class ReverbPluginAudioProcessor;
}

namespace vlm::ui
{
    /** Number of spectrum bars across the display. */
    inline constexpr int spectrumColumns = 139;

    using SpectrumBars = std::array<float, spectrumColumns>;

    //==============================================================================
    /** Turns the processor's analyser blocks into smoothed bar heights (0..1). Owned by the
        surface; everything is allocated on construction, so update() never allocates. */
    class SpectrumAnalyser
    {
    public:
        static constexpr int fftOrder = 11;
        static constexpr int fftSize = 1 << fftOrder;

        SpectrumAnalyser();

        /** Once per editor tick: takes a waiting block like update(). When no block has come for
            a second the host has stopped processing, and the bars fall as they would in silence,
            so no stale spectrum stays on the glass. */
        void tick (ReverbPluginAudioProcessor&, SpectrumBars& bars);

        /** Takes a waiting analyser block, if any, and moves the bars towards it. Without a new
            block the bars keep their heights. Returns whether a block arrived. */
        bool update (ReverbPluginAudioProcessor&, SpectrumBars& bars);

        /** Analyses `block` at a sample rate into `levels` and moves the bars towards them. */
        void analyse (double sampleRate, SpectrumBars& bars);

        /** First and last FFT bin read for a column at a sample rate. */
        static std::pair<int, int> columnBins (int column, double sampleRate);

        std::array<float, fftSize> block {};
        SpectrumBars levels {};   // dB of the last block, per column

    private:
        /** Moves the bars one step down, as a block of silence would. */
        static void fall (SpectrumBars& bars);

        static constexpr int ticksBeforeFall = 25;   // a second of timer ticks
        int ticksWithoutBlock = 0;

        juce::dsp::FFT fft { fftOrder };
        juce::dsp::WindowingFunction<float> window { (size_t) fftSize, juce::dsp::WindowingFunction<float>::hann, true };
        std::array<float, 2 * fftSize> work {};

        JUCE_DECLARE_NON_COPYABLE (SpectrumAnalyser)
    };

    //==============================================================================
    /** The spectrum window: band-coloured bars, region names, crossover boundaries and their
        draggable handles, under a glass sheen. Positions are on the reference canvas; the
        component sits at layout::r_display. Like the surface, it repaints only what changed:
        the bars that moved, or all of it when a boundary, a band's light or a handle's
        highlight changed. */
    class Display : public juce::Component, public HintSource
    {
    public:
        explicit Display (Context&);
        ~Display() override;

        void paint (juce::Graphics&) override;

        /** Repaints what no longer matches the bars, the crossovers and the bands' lights. */
        void repaintChanges();

        void mouseMove (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void mouseDoubleClick (const juce::MouseEvent&) override;

        /** The crossover whose handle or boundary line is at a canvas point, or -1. */
        int handleAt (juce::Point<float> canvasPoint) const;

        /** Drawn height of a bar: never below 2.5, so silent bars stay visible. */
        static float barHeight (float level) { return juce::jmax (level * 108.0f, 2.5f); }

        Context& context;
        SpectrumBars spectrum {};
        int dragIndex = -1;
        int hoverIndex = -1;
        float grabOffset = 0.0f;
        bool gestureOpen = false;

    private:
        /** Everything the picture depends on. */
        struct Shown
        {
            SpectrumBars heights {};
            std::array<float, numCrossovers> crossovers {};
            std::array<bool, numBands> audible {};
            int dragIndex = -1, hoverIndex = -1;
        };

        Shown readShown() const;
        juce::Point<float> toCanvas (const juce::MouseEvent&) const;
        void closeGesture();

        Shown shown;
        CachedLayer sheen;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Display)
    };
}
