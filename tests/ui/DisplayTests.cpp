/*
 * Tests the crossover display and its spectrum analyser against a real processor. SpectrumAnalyser
 * is checked without a window: columnBins maps a column and a sample rate to a range of FFT bins,
 * update pulls handed-over blocks from the processor, and analyse turns one block into dB levels
 * and smoothed bar heights. The DisplayTest fixture builds a processor, a ui::Context on it and a
 * Display on that context, then drives the Display with mouse events built from canvas points.
 * Host-side effects are watched through GestureLog, which records one parameter's gesture and
 * value callbacks as a string of letters.
 */
#include "PluginProcessor.h"
#include "ui/VlmDisplay.h"
#include "ui/VlmLayout.h"

#include <gtest/gtest.h>

using namespace vlm;

using vlm::ui::Display;
using vlm::ui::SpectrumAnalyser;
using vlm::ui::xForFrequency;

namespace
{
    /** Records the gestures and value changes a host sees of one parameter. */
    struct GestureLog : juce::AudioProcessorParameter::Listener
    {
        // Registers in the constructor and unregisters in the destructor, so a log must not
        // outlive the parameter it watches.
        explicit GestureLog (juce::AudioProcessorParameter& p) : param (p) { param.addListener (this); }
        ~GestureLog() override { param.removeListener (this); }

        // Each callback appends one letter: 'v' for a value change, 'b' for a gesture start and
        // 'e' for its end. A whole interaction then reads as one string, such as "be" for a press
        // with no movement.
        void parameterValueChanged (int, float) override { events += 'v'; }
        void parameterGestureChanged (int, bool starting) override { events += starting ? 'b' : 'e'; }

        juce::AudioProcessorParameter& param;
        std::string events;
    };

    // Test points are given in canvas coordinates. Subtracting the display's top-left corner from
    // the layout turns them into the Display component's local coordinates.
    const juce::Point<float> origin = vlm::ui::layout::r_display.getPosition();

    /** A mouse event on the display at a canvas point, pressed at another. */
    juce::MouseEvent mouse (Display& d, juce::Point<float> at, juce::Point<float> down, int clicks = 1)
    {
        // The event time and the press time share one moment. The final argument marks the event
        // as a drag whenever the pointer is away from where it was pressed.
        const auto now = juce::Time::getCurrentTime();
        return { juce::Desktop::getInstance().getMainMouseSource(),
                 at - origin,
                 {},
                 0.0f,
                 0.0f,
                 0.0f,
                 0.0f,
                 0.0f,
                 &d,
                 &d,
                 now,
                 down - origin,
                 now,
                 clicks,
                 at != down };
    }

    /** Centre of crossover k's handle on the canvas. */
    juce::Point<float> handleCentre (const vlm::ui::Context& c, int k)
    {
        // The handle's x is where the crossover's frequency falls on the axis. Its y comes from
        // handle 0's layout rectangle and is used for every k.
        return { xForFrequency (c.crossover (k)), vlm::ui::layout::r_handle0.getCentreY() };
    }

    struct DisplayTest : ::testing::Test
    {
        // Goes through setValueNotifyingHost, as a host would. Parameter IDs count from 1, while k
        // counts from 0.
        void setCrossover (int k, float hz)
        {
            auto* p = processor.apvts.getParameter ("crossoverFreq" + juce::String (k + 1));
            p->setValueNotifyingHost (p->convertTo0to1 (hz));
        }

        // Member order matters: the context takes the processor and the display takes the context,
        // so they are built in this order and destroyed in reverse.
        ReverbPluginAudioProcessor processor;
        vlm::ui::Context context { processor };
        Display display { context };
    };
}

//==============================================================================
TEST (Spectrum, ColumnsReadTheirBins)
{
    struct Row
    {
        double rate;
        int column, lo, hi;
    };
    // Each row gives a sample rate, a column, and the first and last FFT bin that column reads.
    // Rates below 8 kHz, including 0, read the same bins as 8 kHz. At 8 kHz the top column stops
    // at bin 1023.
    const Row rows[] {
        { 44100.0, 0, 1, 1 },                              // 20..21 Hz is bin 1 only
        { 44100.0, 138, 928, 977 }, { 8000.0, 0, 5, 6 },   // bins of 3.90625 Hz
        { 4000.0, 0, 5, 6 },                               // low rates read like 8 kHz
        { 0.0, 0, 5, 6 },           { 8000.0, 138, 1023, 1023 },
    };

    for (const auto& r : rows)
    {
        // columnBins is static, so the bin ranges are checked with no analyser state and no
        // processor.
        const auto bins = SpectrumAnalyser::columnBins (r.column, r.rate);
        EXPECT_EQ (bins.first, r.lo) << r.rate << " Hz, column " << r.column;
        EXPECT_EQ (bins.second, r.hi) << r.rate << " Hz, column " << r.column;
    }
}

TEST (Spectrum, SilenceSinksToTheVisibleFloor)
{
    ReverbPluginAudioProcessor processor;
    // The analyser reads blocks the processor hands over, so the processor is prepared at 48 kHz
    // with 512-sample blocks before any audio runs.
    processor.setRateAndBufferSizeDetails (48000.0, 512);
    processor.prepareToPlay (48000.0, 512);

    SpectrumAnalyser analyser;
    vlm::ui::SpectrumBars bars;
    // Bars start at full height, so the decay toward the floor shows from the first block.
    bars.fill (1.0f);

    EXPECT_FALSE (analyser.update (processor, bars));   // nothing handed over yet
    EXPECT_EQ (bars[0], 1.0f);

    juce::AudioBuffer<float> audio (2, 512);
    juce::MidiBuffer midi;
    auto expected = 1.0f;

    // Each silent block reads -100 dB in every column and scales each bar by 0.88. After 40 blocks
    // a bar is 0.88^40, about 0.006, of its starting height.
    for (int block = 0; block < 40; ++block)
    {
        // A block is handed over once 2048 samples have passed; a few more may be needed.
        auto arrived = false;

        // At most eight 512-sample blocks are played per handover. 2048 samples need four of them,
        // and the rest leave room for a late handover.
        for (int i = 0; i < 8 && ! arrived; ++i)
        {
            audio.clear();
            processor.processBlock (audio, midi);
            arrived = analyser.update (processor, bars);
        }

        ASSERT_TRUE (arrived);
        expected *= 0.88f;

        for (int i = 0; i < vlm::ui::spectrumColumns; ++i)
        {
            EXPECT_EQ (analyser.levels[(size_t) i], -100.0f);
            EXPECT_NEAR (bars[(size_t) i], expected, 1.0e-5f);
        }
    }

    // A bar that has sunk close to zero is still drawn 2.5 units tall.
    EXPECT_EQ (Display::barHeight (bars[0]), 2.5f);
}

TEST (Spectrum, FullScaleRisesQuickly)
{
    SpectrumAnalyser analyser;
    vlm::ui::SpectrumBars bars {};

    // A sine of amplitude 0.5 centred on bin 43 reads 0 dB, above the full mark.
    const auto hz = 43.0f * 48000.0f / (float) SpectrumAnalyser::fftSize;

    // Writes one full FFT frame straight into the analyser's block, bypassing the processor.
    for (int n = 0; n < SpectrumAnalyser::fftSize; ++n)
        analyser.block[(size_t) n] = 0.5f * std::sin (juce::MathConstants<float>::twoPi * hz * (float) n / 48000.0f);

    analyser.analyse (48000.0, bars);

    auto column = 0;

    // Finds the first column whose last bin reaches bin 43, which is the column holding the sine.
    while (SpectrumAnalyser::columnBins (column, 48000.0).second < 43)
        ++column;

    EXPECT_NEAR (analyser.levels[(size_t) column], 0.0f, 0.5f);
    // From zero, the 0 dB column jumps to 0.55 in a single analysis. Column 0, far from the sine,
    // stays at 0.
    EXPECT_FLOAT_EQ (bars[(size_t) column], 0.55f);
    EXPECT_EQ (bars[0], 0.0f);
}

//==============================================================================
TEST_F (DisplayTest, HandleBeatsALowerCrossoversLine)
{
    // Crossover 2 set close to crossover 1 by the host: its handle covers crossover 1's line.
    setCrossover (1, vlm::ui::frequencyForX (xForFrequency (200.0f) + 30.0f));
    const auto x0 = xForFrequency (context.crossover (0));

    struct Row
    {
        juce::Point<float> p;
        int expected;
    };
    // Near x0, at y 271 or 275, a point lies on both crossover 0's line and handle 1, and the
    // handle wins. At y 200 only the line is hit. 10.5 units to the right of the line misses it,
    // and the far-right point hits nothing, so both give -1.
    const Row rows[] {
        { { x0, 271.0f }, 1 },   // line 0 and handle 1 overlap
        { { x0, 200.0f }, 0 },   // line 0 alone
        { { x0 + 10.5f, 200.0f }, -1 }, { { x0, 275.0f }, 1 }, { { 1100.0f, 300.0f }, -1 },
    };

    for (const auto& r : rows)
        EXPECT_EQ (display.handleAt (r.p), r.expected) << r.p.toString();
}

TEST_F (DisplayTest, DragStopsOneHandleShortOfTheNext)
{
    // Only crossoverFreq2, which is crossover index 1, is watched.
    GestureLog log (*processor.apvts.getParameter ("crossoverFreq2"));

    // Taken 20 units right of centre, the handle moves with the pointer, not to it.
    const auto down = handleCentre (context, 1) + juce::Point<float> (20.0f, 0.0f);
    // The press lands 20 units right of the handle's centre, and that offset is kept through the
    // drag. A 10-unit move therefore shifts crossover 1's x by exactly 10 from its 1000 Hz start.
    display.mouseDown (mouse (display, down, down));
    display.mouseDrag (mouse (display, down + juce::Point<float> (10.0f, 0.0f), down));
    EXPECT_NEAR (xForFrequency (context.crossover (1)), xForFrequency (1000.0f) + 10.0f, 0.05f);

    // Dragging far to the right is clamped, so crossover 1 stops 84 units of x left of crossover
    // 2.
    display.mouseDrag (mouse (display, { 1150.0f, down.y }, down));
    EXPECT_NEAR (xForFrequency (context.crossover (2)) - xForFrequency (context.crossover (1)), 84.0f, 0.05f);

    display.mouseUp (mouse (display, { 1150.0f, down.y }, down));
    // The whole drag is one gesture: exactly one 'b', first, and an 'e' last, with value changes
    // between them. mouseUp also resets dragIndex and closes the gesture flag.
    EXPECT_EQ (log.events.front(), 'b');
    EXPECT_EQ (log.events.back(), 'e');
    EXPECT_EQ (std::count (log.events.begin(), log.events.end(), 'b'), 1);
    EXPECT_EQ (display.dragIndex, -1);
    EXPECT_FALSE (display.gestureOpen);
}

TEST_F (DisplayTest, PressAndReleaseIsOneEmptyGesture)
{
    GestureLog log (*processor.apvts.getParameter ("crossoverFreq1"));
    const auto at = handleCentre (context, 0);

    // A press and release with no movement still opens and closes a gesture, with no value change
    // in between. The crossover keeps its 200 Hz.
    display.mouseDown (mouse (display, at, at));
    display.mouseUp (mouse (display, at, at));

    EXPECT_EQ (log.events, "be");
    EXPECT_FLOAT_EQ (context.crossover (0), 200.0f);
}

TEST_F (DisplayTest, DoubleClickOpensTypedEntry)
{
    juce::String title, text;
    std::function<void (const juce::String&)> accept;
    // The stub stores the title, the initial text and the accept callback instead of showing a
    // dialog, so the test can answer as the user would.
    context.requestValue = [&] (const juce::String& t, const juce::String& s, std::function<void (const juce::String&)> a)
    {
        title = t;
        text = s;
        accept = std::move (a);
    };

    const auto at = handleCentre (context, 0);
    display.mouseDoubleClick (mouse (display, at, at, 2));

    EXPECT_EQ (title, "Crossover 1");
    EXPECT_EQ (text, "200 Hz");
    ASSERT_TRUE (accept);
    // The typed text is parsed as a frequency, and crossover 0 moves to it.
    accept ("300 Hz");
    EXPECT_NEAR (context.crossover (0), 300.0f, 0.5f);
}

TEST_F (DisplayTest, HoverHintsAndExitClears)
{
    juce::StringArray hints;
    display.hintSink = [&] (const juce::String& h) { hints.add (h); };

    const auto on = handleCentre (context, 2);
    const juce::Point<float> off { 100.0f, 200.0f };
    // Over handle 2 the crossover hint is sent and hoverIndex becomes 2. Moving onto bare spectrum
    // sends the spectrum hint. mouseExit sends an empty string and resets hoverIndex to -1.
    display.mouseMove (mouse (display, on, on));
    EXPECT_EQ (display.hoverIndex, 2);
    display.mouseMove (mouse (display, off, off));
    display.mouseExit (mouse (display, off, off));

    EXPECT_EQ (hints, juce::StringArray ({ "CROSSOVER  -  drag to move where one band ends and the next begins",
                                           "SPECTRUM  -  drag a boundary to move the crossover", "" }));
    EXPECT_EQ (display.hoverIndex, -1);
}

TEST_F (DisplayTest, PaintsAtTheLowestCrossover)
{
    // A crossover at 20 Hz leaves LOW no room; painting must cope with the negative area.
    setCrossover (0, 20.0f);
    // The snapshot needs real bounds. Its width equals the display rectangle's width, and the
    // snapshot only completes if paint copes with LOW's negative area.
    display.setBounds (vlm::ui::layout::r_display.toNearestInt());
    display.spectrum.fill (0.5f);
    const auto image = display.createComponentSnapshot (display.getLocalBounds());
    EXPECT_EQ (image.getWidth(), 1128);
}
