/*
 * Checks that the editor's partial repaints stay both correct and small. The EditorRepaint fixture
 * opens an editor inside a PaintedWindow that paints only the regions it was asked to. tick runs
 * one editor timer callback and returns how many pixels the window then painted. After each host,
 * user or audio action, the accumulated picture is compared pixel by pixel with one painted from
 * scratch, and the pixels painted per tick are held to a share of the editor's area. play feeds
 * audio through processBlock so the spectrum analyser has blocks to show.
 */
#include "PluginEditor.h"
#include "PluginProcessor.h"
#include "support/ProcessorFixture.h"
#include "support/UiEvents.h"

#include "support/PaintedWindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace vlm;
using vlm::ui::Surface;

namespace
{
    /** Where two pictures of one size differ: the count of pixels and the first one. */
    struct PixelDiff
    {
        int count = 0;
        juce::Point<int> first;
    };

    // Both images are assumed to be the same size, since only a's dimensions bound the loop. The
    // first differing pixel is recorded only when the count was zero before its increment.
    PixelDiff compare (const juce::Image& a, const juce::Image& b)
    {
        PixelDiff diff;
        const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly), db (b, juce::Image::BitmapData::readOnly);

        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (da.getPixelColour (x, y) != db.getPixelColour (x, y) && diff.count++ == 0)
                    diff.first = { x, y };

        return diff;
    }

    /** An editor on a prepared processor, shown in a window that paints only what is asked. */
    struct EditorRepaint : ::testing::Test
    {
        EditorRepaint()
        {
            // Saved presets are deleted before the editor opens, so every run starts from the same
            // preset list.
            fixture.processor.getPresetManager().getPresetsDirectory().deleteRecursively();
            editor = std::make_unique<ReverbPluginAudioProcessorEditor> (fixture.processor);
            window = std::make_unique<PaintedWindow> (*editor);
            // Paints everything the new editor has asked for, so later ticks count only their own
            // repaints.
            window->paintPending();
        }

        ~EditorRepaint() override
        {
            // Reverse of construction: the window was built around the editor, so it is destroyed
            // first.
            window.reset();
            editor.reset();
        }

        /** One editor timer tick, then the window paints what it was asked to. */
        int tick()
        {
            editor->timerCallback();
            return window->paintPending();
        }

        /** Runs audio through the processor: noise, or silence when the level is 0. */
        void play (int samples, float level)
        {
            juce::AudioBuffer<float> block (2, 512);
            juce::MidiBuffer midi;

            // Only whole 512-sample blocks are run, so a count that is not a multiple of 512
            // rounds up.
            for (int done = 0; done < samples; done += block.getNumSamples())
            {
                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < block.getNumSamples(); ++i)
                        block.setSample (c, i, level * (random.nextFloat() * 2.0f - 1.0f));

                fixture.processor.processBlock (block, midi);
            }
        }

        void set (const juce::String& id, float normalised)
        {
            // Values are normalised to 0..1, as a host sends them.
            fixture.processor.apvts.getParameter (id)->setValueNotifyingHost (normalised);
        }

        ProcessorFixture fixture;
        std::unique_ptr<ReverbPluginAudioProcessorEditor> editor;
        std::unique_ptr<PaintedWindow> window;
        // A fixed seed makes the noise, and so every picture, the same on each run.
        juce::Random random { 7 };
    };
}

TEST_F (EditorRepaint, PaintingOnlyWhatChangedShowsWhatAFullPaintShows)
{
    auto& surface = editor->surface;
    auto& knob = surface.knob (1, 2);   // the low-mid band's decay
    const auto centre = knob.getLocalBounds().getCentre().toFloat();

    // The steps run in order on one editor, so each starts from the state the previous one left.
    // That includes the window sizes set partway through the list.
    const struct
    {
        const char* what;
        std::function<void()> act;
    } steps[] {
        { "a host moves a knob", [&] { set (ParamIDs::band (1, "decay"), 0.8f); } },
        { "the user drags a knob", [&]
          {
        knob.mouseEnter (mouse (knob, centre, centre));
        knob.mouseDown (mouse (knob, centre, centre));
        knob.mouseDrag (mouse (knob, centre + juce::Point<float> (0.0f, -40.0f), centre));
        knob.mouseUp (mouse (knob, centre + juce::Point<float> (0.0f, -40.0f), centre));
         } },
        { "the pointer leaves the knob", [&] { knob.mouseExit (mouse (knob, {}, {})); } },
        { "a gain moves far left", [&] { set (ParamIDs::masterInputGainDb, 0.0f); } },
        { "a gain moves back", [&] { set (ParamIDs::masterInputGainDb, 0.7f); } },
        { "solo on", [&] { surface.toggle (2, ParamIDs::solo); } },
        { "solo off", [&] { surface.toggle (2, ParamIDs::solo); } },
        { "a band's reverb off", [&] { surface.toggle (0, ParamIDs::enabled); } },
        { "an algorithm step", [&] { surface.stepAlgorithm (3, +1); } },
        { "a host switches an algorithm", [&] { set (ParamIDs::band (1, "reverbType"), 6.0f / 8.0f); } },
        { "a key held down",
          [&] {
        // The key is pressed but never released, and the next step moves the pointer off it.
        surface.bandKey (1, Surface::BandKey::typeBack).mouseDown (mouse (surface.bandKey (1, Surface::BandKey::typeBack), {}, {}));
         } },
        { "and let go outside",
          [&] {
        surface.bandKey (1, Surface::BandKey::typeBack).mouseExit (mouse (surface.bandKey (1, Surface::BandKey::typeBack), {}, {}));
         } },
        { "a crossover moves", [&] { editor->context.setCrossover (1, 2500.0f); } }, { "a preset loads", [&] { editor->loadProgram (7); } },
        { "reset to Init flashes", [&] { editor->performMenuItem (ReverbPluginAudioProcessorEditor::resetToInit); } },
        { "analyser blocks arrive", [&] { play (2048, 0.5f); } }, { "louder", [&] { play (2048, 1.0f); } },
        { "quieter", [&] { play (4096, 0.05f); } }, { "the window grows to 150 %", [&] { editor->chooseWindowSize (150); } },
        { "a knob at 150 %", [&] { set (ParamIDs::band (3, "width"), 0.1f); } }, { "blocks at 150 %", [&] { play (2048, 0.7f); } },
        { "solo at 150 %", [&] { surface.toggle (0, ParamIDs::solo); } },
        { "the window shrinks to 75 %", [&] { editor->chooseWindowSize (75); } }, { "blocks at 75 %", [&] { play (2048, 0.3f); } },
        { "a knob at 75 %", [&] { set (ParamIDs::band (0, "preDelayMs"), 0.9f); } },
        { "the window at 125 %", [&] { editor->chooseWindowSize (125); } }, { "a preset at 125 %", [&] { editor->stepProgram (+1); } },
        { "blocks at 125 %", [&] { play (2048, 0.9f); } },
        };

    for (const auto& step : steps)
    {
        step.act();

        // A few ticks: the flash counts down and the bars keep moving between blocks.
        for (int t = 0; t < 3; ++t)
            tick();

        // shown() is what partial painting has built up, and paintFromScratch redraws everything.
        // Any differing pixel means something changed without its area being repainted.
        const auto diff = compare (window->shown(), window->paintFromScratch());
        EXPECT_EQ (diff.count, 0) << step.what << ": first at " << diff.first.toString();
    }

    // Blocks stop: the bars fall to the floor over the following seconds, then all rests.
    for (int t = 0; t < 150; ++t)
        tick();

    const auto diff = compare (window->shown(), window->paintFromScratch());
    EXPECT_EQ (diff.count, 0) << "after the blocks stopped: first at " << diff.first.toString();
    // Once everything is at rest, a tick paints nothing.
    EXPECT_EQ (tick(), 0);
}

TEST_F (EditorRepaint, ATickWhereNothingChangedPaintsNothing)
{
    // A window just opened, and one that was playing and has come to rest on silence.
    for (int t = 0; t < 3; ++t)
        EXPECT_EQ (tick(), 0) << t;

    // Enough noise for several analyser blocks, so the next tick must repaint the bars.
    play (8192, 0.5f);
    EXPECT_GT (tick(), 0);

    // Silence keeps arriving: the bars sink to their floor and stay there.
    for (int t = 0; t < 100; ++t)
    {
        play (2048, 0.0f);
        tick();
    }

    // Once the bars sit on their floor, further silence must not repaint anything.
    for (int t = 0; t < 5; ++t)
    {
        play (2048, 0.0f);
        EXPECT_EQ (tick(), 0) << t;
    }
}

TEST_F (EditorRepaint, AChangeRepaintsOnlyItsOwnArea)
{
    // The editor's area in pixels, in the same units tick returns.
    const auto whole = editor->getWidth() * editor->getHeight();

    const struct
    {
        const char* what;
        std::function<void()> act;
        int maxPercent;
    } rows[] {
        { "one knob", [&] { set (ParamIDs::band (2, "damping"), 0.1f); }, 2 },
        { "a band's solo", [&] { editor->surface.toggle (1, ParamIDs::solo); }, 70 },   // every band dims, the display too
        { "the hint line", [&] { editor->surface.setHint ("SOMETHING"); }, 6 },
        { "a gain", [&] { set (ParamIDs::masterOutputGainDb, 0.2f); }, 5 },
        { "analyser blocks", [&] { play (4096, 0.5f); }, 15 },
    };

    for (const auto& row : rows)
    {
        row.act();
        const auto painted = tick();
        EXPECT_GT (painted, 0) << row.what;
        // The limit is checked with integers, as 100 × painted ≤ maxPercent × whole. A single knob
        // change, for example, may paint at most 2 % of the editor.
        EXPECT_LE (100 * painted, row.maxPercent * whole) << row.what << ": " << painted << " of " << whole;
    }
}
