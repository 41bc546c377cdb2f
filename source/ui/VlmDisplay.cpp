/*
 * Turns the processor's analyser blocks into bar heights and draws them, with the crossover
 * boundaries and their handles, in the spectrum window. SpectrumAnalyser::tick takes a waiting
 * block through update, and analyse windows and transforms it. It keeps the loudest bin in each
 * column's log-spaced range and eases the caller's bars towards that level, or lets them fall once
 * blocks stop arriving. Display paints the bars held in `spectrum`, coloured by the band each
 * falls in, and drags crossovers through the Context, opening a host gesture on press and closing
 * it on release, on a new press or on destruction. repaintChanges compares a snapshot of
 * everything drawn with the previous one and repaints only what differs.
 */
#include "ui/VlmDisplay.h"
#include "ui/VlmFonts.h"
#include "ui/VlmLayout.h"

#include "PluginProcessor.h"
#include "dsp/vocabulary/Ranges.h"
#include "state/Parameters.h"
#include "ui/TypefaceFont.h"

#include <cmath>

namespace vlm::ui
{
    namespace
    {
        // Highest bin read: fftSize is 2048, so bins 0..1023 hold the magnitudes below Nyquist and
        // this is 1023.
        constexpr int lastBin = SpectrumAnalyser::fftSize / 2 - 1;
        // Bar i starts at barLeft + i * barPitch, so column 0 spans x 44..49.5 and column 138
        // spans x 1148..1153.5, leaving 2.5 between bars.
        constexpr float barPitch = 8.0f, barWidth = 5.5f, barLeft = 44.0f;

        // How far a bar moves towards its level per block, rising and falling.
        constexpr float rise = 0.55f, fallRate = 0.12f;

        /** Where a bar of a height stands on the canvas, with its antialiased edge. */
        juce::Rectangle<float> barArea (int column, float height)
        {
            // Bars grow upwards from the spectrum's bottom edge, so the top is the bottom minus
            // the height.
            return juce::Rectangle<float> (barLeft + barPitch * (float) column, layout::r_spectrum.getBottom() - height, barWidth, height)
                .expanded (1.0f);
        }

        // Paints the three glass layers once into an image the size of r_display; Display passes
        // it to its cached sheen layer and draws that last, over everything else.
        void paintSheen (juce::Graphics& g)
        {
            // A broad diagonal glow, a bright top edge, a darkening towards bottom right.
            const auto glassArea = layout::r_display.reduced (2.0f);
            const auto white = juce::Colours::white;
            const auto black = juce::Colours::black;

            // Gradient from the top-left corner to a point beyond the bottom edge, 62% of the way
            // across, so the glow fades diagonally; the stop at 0.45 keeps a faint tint through
            // the middle.
            juce::ColourGradient glow (
                white.withAlpha ((juce::uint8) 0x13), glassArea.getTopLeft(), white.withAlpha ((juce::uint8) 0),
                { glassArea.getX() + 0.62f * glassArea.getWidth(), glassArea.getY() + 1.35f * glassArea.getHeight() }, false);
            glow.addColour (0.45, white.withAlpha ((juce::uint8) 0x05));
            g.setGradientFill (glow);
            g.fillRoundedRectangle (glassArea, 8.0f);

            // Only the top 14 units get the highlight, fading from a brighter white to nothing at
            // its bottom.
            const auto topEdge = glassArea.withHeight (14.0f);
            g.setGradientFill (juce::ColourGradient (white.withAlpha ((juce::uint8) 0x29), { topEdge.getCentreX(), topEdge.getY() },
                                                     white.withAlpha ((juce::uint8) 0), { topEdge.getCentreX(), topEdge.getBottom() },
                                                     false));
            g.fillRoundedRectangle (topEdge, 8.0f);

            // Transparent at the top-left, darker at the bottom-right, laid over the glow.
            g.setGradientFill (juce::ColourGradient (black.withAlpha ((juce::uint8) 0), glassArea.getTopLeft(),
                                                     black.withAlpha ((juce::uint8) 0x33), glassArea.getBottomRight(), false));
            g.fillRoundedRectangle (glassArea, 8.0f);
        }

        // The columns split the crossovers' axis (20 Hz..20 kHz) into equal steps of the log axis.
        double columnEdge (int column, int step)
        {
            // Edge of column + step / 138 along the log axis: column 0 with step 0 is exactly
            // minCrossoverHz, and each column's upper edge (step 1) is the next column's lower
            // edge, so the ranges tile without gaps.
            constexpr auto lowest = (double) minCrossoverHz, span = (double) maxCrossoverHz / lowest;
            return lowest * std::pow (span, (double) column / 138.0 + (double) step / 138.0);
        }

        // Band a column belongs to: the index of the first boundary to the right of the bar's
        // centre, or the last band when every boundary is left of it.
        int bandOfColumn (int column, const std::array<float, numCrossovers>& splitX)
        {
            // Column 0's centre is 44 + 2.75 = 46.75.
            const auto centre = barLeft + barPitch * (float) column + barWidth / 2.0f;

            for (int k = 0; k < numCrossovers; ++k)
                if (centre < splitX[(size_t) k])
                    return k;

            return numCrossovers;
        }
    }

    //==============================================================================
    SpectrumAnalyser::SpectrumAnalyser()
    {
        // Starts every column at the -100 dB floor that analyse also clamps to.
        levels.fill (-100.0f);
    }

    bool SpectrumAnalyser::update (ReverbPluginAudioProcessor& processor, SpectrumBars& bars)
    {
        // No waiting block leaves both `block` and the bars untouched.
        if (! processor.takeAnalyserBlock (block))
            return false;

        analyse (processor.getCurrentSampleRate(), bars);
        return true;
    }

    // Turns the column's two frequency edges into bin indices at this rate. At 48 kHz a bin is
    // 48000 / 2048 = 23.4375 Hz wide.
    std::pair<int, int> SpectrumAnalyser::columnBins (int column, double sampleRate)
    {
        // Very low (or unknown) rates would give bins too wide for the lowest columns.
        const auto rate = sampleRate >= 8000.0 ? sampleRate : 8000.0;
        const auto bw = rate / (double) fftSize;

        // The lower edge rounds down and the upper edge up, so each column reads every bin it
        // touches.
        auto lo = (int) std::floor (columnEdge (column, 0) / bw);
        // Bins 0 and 1 both become 1, so bin 0 (DC) is never read; lo is also held at or below
        // lastBin.
        lo = std::min (lo < 2 ? 1 : lo, lastBin);
        // hi is held between lo and lastBin, so each range holds at least one bin even when both
        // edges fall inside a single bin.
        const auto hi = juce::jlimit (lo, lastBin, (int) std::ceil (columnEdge (column, 1) / bw));
        return { lo, hi };
    }

    // Order matters: the block must be in `work` before windowing, and the transform needs the
    // whole 2 * fftSize buffer, with its magnitudes landing in the first half.
    void SpectrumAnalyser::analyse (double sampleRate, SpectrumBars& bars)
    {
        // The transform writes into the upper half, so it is zeroed again before every block.
        std::fill (work.begin() + fftSize, work.end(), 0.0f);
        std::copy (block.begin(), block.end(), work.begin());
        window.multiplyWithWindowingTable (work.data(), (size_t) fftSize);
        fft.performFrequencyOnlyForwardTransform (work.data());

        for (int i = 0; i < spectrumColumns; ++i)
        {
            const auto [lo, hi] = columnBins (i, sampleRate);
            auto peak = 0.0f;

            for (int k = lo; k <= hi; ++k)
                if (work[(size_t) k] > peak)   // skips NaN
                    peak = work[(size_t) k];

            // Decibels relative to a magnitude of 512: a peak of 512 gives 0 dB and 51.2 gives -20
            // dB. A zero peak (silence, or only NaN bins) goes straight to -100.
            const auto level = peak > 0.0f ? 20.0f * std::log10 (peak / 512.0f) : -100.0f;
            // Very small peaks would fall below -100 dB; they are held at the floor.
            levels[(size_t) i] = std::max (level, -100.0f);

            // -84 dB maps to 0 and -6 dB to 1, linear in between: -45 dB gives 0.5.
            const auto target = juce::jlimit (0.0f, 1.0f, (levels[(size_t) i] + 84.0f) / 78.0f);
            auto& bar = bars[(size_t) i];
            // Rising covers 55% of the gap per block and falling 12%: a bar at 0.2 with target 1.0
            // goes to 0.2 + 0.8 * 0.55 = 0.64.
            bar += (target - bar) * (target > bar ? rise : fallRate);
        }
    }

    void SpectrumAnalyser::tick (ReverbPluginAudioProcessor& processor, SpectrumBars& bars)
    {
        // Any arriving block resets the count. Only after more than ticksBeforeFall empty ticks
        // does every later empty tick drop the bars one step.
        if (update (processor, bars))
            ticksWithoutBlock = 0;
        else if (++ticksWithoutBlock > ticksBeforeFall)
            fall (bars);
    }

    void SpectrumAnalyser::fall (SpectrumBars& bars)
    {
        // Same easing as analyse with a target of 0, so a stopped host looks like silence.
        for (auto& bar : bars)
            bar += (0.0f - bar) * fallRate;
    }

    //==============================================================================
    Display::Display (Context& c) : context (c), sheen (layout::r_display, juce::Image::ARGB, paintSheen)
    {
        // Default hint, sent again by mouseMove whenever the pointer is not over a handle or
        // boundary.
        hintText = "SPECTRUM  -  drag a boundary to move the crossover";
        setOpaque (false);   // the glass is part of the plate image
        setInterceptsMouseClicks (true, false);
        // Takes the first snapshot so that the first repaintChanges compares against what was
        // there at construction.
        shown = readShown();
    }

    Display::Shown Display::readShown() const
    {
        // A snapshot of every value the picture uses, compared member by member in repaintChanges.
        Shown now;

        // Heights are stored as drawn heights, so level changes too small to alter a bar's height
        // in pixels still count as changes here.
        for (size_t i = 0; i < now.heights.size(); ++i)
            now.heights[i] = barHeight (spectrum[i]);

        for (int k = 0; k < numCrossovers; ++k)
            now.crossovers[(size_t) k] = context.crossover (k);

        for (int b = 0; b < numBands; ++b)
            now.audible[(size_t) b] = context.audible (b);

        now.dragIndex = dragIndex;
        now.hoverIndex = hoverIndex;
        return now;
    }

    void Display::repaintChanges()
    {
        const auto now = readShown();

        // A moved boundary, a band's light or a handle's highlight changes colours and positions
        // across the window, so the whole component is repainted.
        if (now.crossovers != shown.crossovers || now.audible != shown.audible || now.dragIndex != shown.dragIndex
            || now.hoverIndex != shown.hoverIndex)
        {
            repaint();
        }
        else
        {
            // Only the bars moved: the columns that changed, from the taller of old and new down.
            juce::Rectangle<float> moved;

            for (int i = 0; i < spectrumColumns; ++i)
            {
                const auto was = shown.heights[(size_t) i], is = now.heights[(size_t) i];

                if (was != is)
                    moved = moved.getUnion (barArea (i, std::max (was, is)));
            }

            if (! moved.isEmpty())
                repaint ((moved - layout::r_display.getPosition()).getSmallestIntegerContainer());
        }

        // Taken after either branch, so the next call compares against what has just been
        // scheduled.
        shown = now;
    }

    Display::~Display()
    {
        // A host must never be left with an open gesture, even if the editor closes mid-drag.
        closeGesture();
    }

    juce::Point<float> Display::toCanvas (const juce::MouseEvent& e) const
    {
        // Events arrive in component coordinates; adding r_display's position puts them on the
        // reference canvas that the layout and handleAt use.
        return e.position + layout::r_display.getPosition();
    }

    void Display::closeGesture()
    {
        // dragIndex must still be valid here, so mouseUp calls this before clearing it. A
        // crossover without a parameter had no gesture opened, so there is nothing to end.
        if (gestureOpen && dragIndex >= 0)
            if (auto* p = context.crossoverParameter (dragIndex))
                p->endChangeGesture();

        gestureOpen = false;
    }

    int Display::handleAt (juce::Point<float> p) const
    {
        const auto& handle = layout::r_handle0;
        const auto& line = layout::r_split0;

        // Highest first: where a handle overlaps a lower crossover's line, the handle wins.
        for (int k = numCrossovers - 1; k >= 0; --k)
        {
            const auto x = xForFrequency (context.crossover (k));
            // Hit area of a handle's tab, 2 units larger on every side than the drawn tab.
            const juce::Rectangle<float> tab { x - handle.getWidth() / 2.0f - 2.0f, handle.getY() - 2.0f, handle.getWidth() + 4.0f,
                                               handle.getHeight() + 4.0f };

            if (tab.contains (p))
                return k;

            // Anywhere within 10 units either side of a boundary line, over the line's height,
            // also grabs that crossover.
            if (std::abs (p.x - x) <= 10.0f && p.y >= line.getY() && p.y <= line.getBottom())
                return k;
        }

        return -1;
    }

    //==============================================================================
    void Display::paint (juce::Graphics& g)
    {
        // Everything below draws in canvas coordinates; this shift maps the display's top-left
        // canvas point to the component's origin.
        g.addTransform (juce::AffineTransform::translation (-layout::r_display.getPosition()));

        std::array<float, numCrossovers> splitX {};
        std::array<bool, numBands> lit {};

        for (int k = 0; k < numCrossovers; ++k)
            splitX[(size_t) k] = xForFrequency (context.crossover (k));

        for (int b = 0; b < numBands; ++b)
            lit[(size_t) b] = context.audible (b);

        // Bands whose `audible` is false draw in their dim colour, for bars and names alike.
        const auto colourOf = [&] (int band)
        { return lit[(size_t) band] ? layout::bandLit[(size_t) band] : layout::bandDim[(size_t) band]; };
        const auto floor = layout::r_spectrum.getBottom();

        for (int i = 0; i < spectrumColumns; ++i)
        {
            const auto h = barHeight (spectrum[(size_t) i]);

            // Bars outside the area being repainted are skipped; repaintChanges often asks for
            // only a few columns.
            if (! g.clipRegionIntersects (barArea (i, h).getSmallestIntegerContainer()))
                continue;

            g.setColour (colourOf (bandOfColumn (i, splitX)));
            g.fillRoundedRectangle (barLeft + barPitch * (float) i, floor - h, barWidth, h, 1.0f);
        }

        // Region names, each only where it fits between its boundaries.
        const auto nameFont = Fonts::tracked (Fonts::make (Fonts::faces().medium, 16.41f), 0.069f);
        g.setFont (nameFont);
        // Band b's name sits between edges[b] and edges[b + 1]: the window's left edge, each
        // boundary in turn, then the window's right edge.
        std::array<float, numBands + 1> edges {};
        edges.front() = layout::r_display.getX();
        edges.back() = layout::r_display.getRight();
        std::copy (splitX.begin(), splitX.end(), edges.begin() + 1);

        for (int b = 0; b < numBands; ++b)
        {
            const juce::String name (bandNames[(size_t) b]);
            // Inset 6 units from each edge, so a region 112 units wide leaves 100 for the name.
            const juce::Rectangle<float> area { edges[(size_t) b] + 6.0f, 125.0f, edges[(size_t) b + 1] - edges[(size_t) b] - 12.0f,
                                                22.0f };

            // A name too wide for its region is left out rather than clipped.
            if (textWidth (nameFont, name) > area.getWidth())
                continue;

            g.setColour (colourOf (b));
            g.drawText (name, area, juce::Justification::centred, false);
        }

        const auto& handle = layout::r_handle0;
        const auto& line = layout::r_split0;
        const auto valueFont = Fonts::tracked (Fonts::make (Fonts::faces().medium, 13.67f), 0.02f);

        for (int k = 0; k < numCrossovers; ++k)
        {
            const auto x = splitX[(size_t) k];
            // The dragged or hovered crossover is drawn brighter: its line at alpha 0xf2 instead
            // of 0x8c, and its outline at full alpha instead of about 217 of 255.
            const auto active = k == dragIndex || k == hoverIndex;

            g.setColour (layout::lcdMain.withAlpha ((juce::uint8) (active ? 0xf2 : 0x8c)));
            g.fillRect (juce::Rectangle<float> { x - 1.0f, line.getY(), 2.0f, line.getHeight() });

            const juce::Rectangle<float> tab { x - handle.getWidth() / 2.0f, handle.getY(), handle.getWidth(), handle.getHeight() };
            g.setColour (layout::glass.withAlpha ((juce::uint8) 0xf5));
            g.fillRoundedRectangle (tab, 8.0f);
            g.setColour (layout::lcdMain.withAlpha ((juce::uint8) juce::roundToInt ((active ? 1.0f : 0.85f) * 255.0f)));
            g.drawRoundedRectangle (tab.reduced (0.8f), 8.0f, 1.6f);

            g.setColour (layout::lcdMain);
            g.setFont (valueFont);
            // The tab shows the crossover's frequency in the same text formatValue produces for
            // the readouts.
            g.drawText (formatValue (ParamKind::Frequency, context.crossover (k)), tab, juce::Justification::centred, false);
        }

        // The sheen goes last so the glass lies over bars, names and handles.
        sheen.draw (g);
    }

    //==============================================================================
    void Display::mouseMove (const juce::MouseEvent& e)
    {
        const auto i = handleAt (toCanvas (e));

        // Repaints only when the pointer moves onto another handle or off one, not on every move.
        if (i != hoverIndex)
        {
            hoverIndex = i;
            repaintChanges();
        }

        // Over a handle the hint explains the crossover; anywhere else it falls back to the
        // display's own hint text.
        sendHint (i >= 0 ? juce::String ("CROSSOVER  -  drag to move where one band ends and the next begins") : hintText);
    }

    void Display::mouseExit (const juce::MouseEvent&)
    {
        // Leaving clears the highlight and sends an empty hint.
        hoverIndex = -1;
        sendHint ({});
        repaintChanges();
    }

    void Display::mouseDown (const juce::MouseEvent& e)
    {
        // A press that arrives without the previous release still closes that gesture.
        closeGesture();

        const auto p = toCanvas (e);
        // A press away from every handle leaves dragIndex at -1, so mouseDrag then does nothing.
        dragIndex = handleAt (p);

        if (dragIndex < 0)
            return;

        // Distance from the pointer to the boundary's centre at the press, subtracted again on
        // every drag.
        grabOffset = p.x - xForFrequency (context.crossover (dragIndex));

        if (auto* param = context.crossoverParameter (dragIndex))
        {
            // Without a parameter the drag still moves the crossover through the Context, but no
            // gesture is opened and gestureOpen stays false.
            param->beginChangeGesture();
            gestureOpen = true;
        }

        repaintChanges();
    }

    void Display::mouseDrag (const juce::MouseEvent& e)
    {
        if (dragIndex < 0)
            return;

        // Keeping the grab offset stops a handle taken off-centre from jumping to the pointer.
        context.setCrossover (dragIndex, frequencyForX (toCanvas (e).x - grabOffset));
        repaintChanges();
    }

    void Display::mouseUp (const juce::MouseEvent&)
    {
        closeGesture();
        // Cleared only after closeGesture, which needs the index to find the parameter.
        dragIndex = -1;
        repaintChanges();
    }

    void Display::mouseDoubleClick (const juce::MouseEvent& e)
    {
        const auto i = handleAt (toCanvas (e));

        // Nothing happens off a handle or when no value editor has been supplied through
        // requestValue.
        if (i < 0 || ! context.requestValue)
            return;

        // Labels count from one, so crossover 0 is offered as "Crossover 1", with its current
        // frequency as text and editCrossover's result for this index.
        context.requestValue ("Crossover " + juce::String (i + 1), formatValue (ParamKind::Frequency, context.crossover (i)),
                              editCrossover (context, i));
    }
}
