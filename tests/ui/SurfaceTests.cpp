/*
 * Drives the plugin's surface component against a real processor and its UI context, checking
 * child order and bounds, key callbacks, band-key parameter edits, the hint line, typed-entry
 * requests, and rendered LEDs, pointers and spectrum. Each test gets a fresh fixture whose
 * processor, context and surface are built in that order. Visual checks never compare against
 * stored images: they render the whole canvas twice around one change and look for any differing
 * pixel inside one layout rectangle.
 */
#include "PluginProcessor.h"
#include "support/UiEvents.h"
#include "ui/VlmLayout.h"
#include "ui/VlmSurface.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vlm;

using vlm::ui::Surface;
namespace layout = vlm::ui::layout;

namespace
{
    // Fixture owning a processor, the context over it and the surface over the context, sized to
    // the full window before any test body runs.
    struct SurfaceTest : ::testing::Test
    {
        // Setting bounds makes JUCE call resized(), so the children are laid out before a test
        // reads their bounds or renders.
        SurfaceTest() { surface.setBounds (layout::r_window.toNearestInt()); }

        // The id must name a parameter in the tree, because the returned pointer is dereferenced
        // without a check.
        juce::RangedAudioParameter& param (const juce::String& id) { return *processor.apvts.getParameter (id); }

        juce::Image render()
        {
            // The image is sized to the canvas rather than to the surface bounds and starts
            // cleared to transparent, so two renders differ only where painting differs.
            juce::Image image (juce::Image::ARGB, layout::canvasWidth, layout::canvasHeight, true);
            juce::Graphics g (image);
            // Paints the surface and all of its children into the image, ignoring the component's
            // alpha level.
            surface.paintEntireComponent (g, true);
            return image;
        }

        /** Whether two renders differ anywhere inside a canvas rectangle. */
        static bool differIn (const juce::Image& a, const juce::Image& b, juce::Rectangle<float> area)
        {
            // Rounds the float rectangle outwards, so pixels only partly inside the area are still
            // compared.
            const auto r = area.getSmallestIntegerContainer();

            // Returns at the first differing pixel; an empty area compares nothing and yields
            // false.
            for (int y = r.getY(); y < r.getBottom(); ++y)
                for (int x = r.getX(); x < r.getRight(); ++x)
                    if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                        return true;

            return false;
        }

        // Members initialise in declaration order, so this must stay before the context that
        // refers to it, and the context before the surface.
        ReverbPluginAudioProcessor processor;
        vlm::ui::Context context { processor };
        Surface surface { context };
    };
}

TEST_F (SurfaceTest, ChildrenInOrderAtTheirPlaces)
{
    // The display, six strip keys, four size keys, per band five keys and six knob/value pairs,
    // then the two sliders and their values.
    ASSERT_EQ (surface.getNumChildComponents(), 1 + 6 + 4 + 4 * (5 + 12) + 4);
    EXPECT_EQ (surface.getChildComponent (0), &surface.getDisplay());
    EXPECT_EQ (surface.getChildComponent (1), &surface.key (Surface::Key::save));
    // Band keys start after 1 + 6 + 4 = 11 children, and the reverb key is the first of band 0.
    EXPECT_EQ (surface.getChildComponent (11), &surface.bandKey (0, Surface::BandKey::reverb));
    // After band 0's five keys at 11 to 15, each knob is followed by its value, so knob (0, 0) is
    // at 16 and its value at 17.
    EXPECT_EQ (surface.getChildComponent (16), &surface.knob (0, 0));
    EXPECT_EQ (surface.getChildComponent (17), &surface.knobValue (0, 0));
    // 11 + 4 * 17 = 79 is the first of the four slider and value children, and the last of them is
    // at 82.
    EXPECT_EQ (surface.getChildComponent (79), &surface.gainSlider (false));
    EXPECT_EQ (surface.getChildComponent (82), &surface.gainValue (true));

    EXPECT_EQ (surface.getDisplay().getBounds(), juce::Rectangle<int> (36, 120, 1128, 180));
    EXPECT_EQ (surface.sizeKey (3).getBounds(), juce::Rectangle<int> (1112, 30, 52, 40));
    // Band columns step 288 px, so band 1 adds 288 to band 0's origin.
    EXPECT_EQ (surface.knob (1, 2).getBounds(), juce::Rectangle<int> (217 + 288 + 8, 491, 62, 62));
    // Band 3 adds 3 * 288 = 864.
    EXPECT_EQ (surface.knobValue (3, 5).getBounds(), juce::Rectangle<int> (212 + 864, 684, 88, 24));
    EXPECT_EQ (surface.bandKey (2, Surface::BandKey::typeName).getBounds(), juce::Rectangle<int> (86 + 576, 356, 164, 34));
    EXPECT_EQ (surface.gainSlider (true).getBounds(), juce::Rectangle<int> (714, 720, 348, 44));
    // The slider's x0 to x1 span matches its 348 px bounds width.
    EXPECT_EQ (surface.gainSlider (false).x1 - surface.gainSlider (false).x0, 348.0f);
}

TEST_F (SurfaceTest, KeysCallTheirActionsOnlyWhenInstalled)
{
    std::vector<juce::String> calls;
    // Each recorder copies its label and appends to calls by reference, so the order of calls
    // shows the order of clicks.
    const auto record = [&calls] (juce::String what) { return [&calls, what] { calls.push_back (what); }; };

    // Nothing installed: clicks do nothing.
    for (auto* key : { &surface.key (Surface::Key::save), &surface.key (Surface::Key::load), &surface.key (Surface::Key::menu),
                       &surface.key (Surface::Key::programBack), &surface.key (Surface::Key::programNext),
                       &surface.key (Surface::Key::programName), &surface.sizeKey (2) })
        click (*key);

    surface.onSave = record ("save");
    surface.onLoad = record ("load");
    surface.onMenu = record ("menu");
    surface.onProgramList = record ("list");
    // The program back and next keys report steps of -1 and +1 through one handler.
    surface.onProgramStep = [&calls] (int d) { calls.push_back ("step " + juce::String (d)); };
    // Size keys report a percentage, so key 0 gives 75 and key 3 gives 150.
    surface.onWindowSize = [&calls] (int p) { calls.push_back ("size " + juce::String (p)); };

    for (auto* key : { &surface.key (Surface::Key::save), &surface.key (Surface::Key::load), &surface.key (Surface::Key::menu),
                       &surface.key (Surface::Key::programBack), &surface.key (Surface::Key::programNext),
                       &surface.key (Surface::Key::programName), &surface.sizeKey (0), &surface.sizeKey (3) })
        click (*key);

    // The first round of clicks, made before any handler was set, adds nothing, and the program
    // name key maps to the list handler.
    const std::vector<juce::String> expected { "save", "load", "menu", "step -1", "step 1", "list", "size 75", "size 150" };
    EXPECT_EQ (calls, expected);
}

TEST_F (SurfaceTest, AlgorithmStepsWrapBothWaysInOneGesture)
{
    const auto id = ParamIDs::band (2, ParamIDs::reverbType);
    // The cast throws std::bad_cast if the algorithm parameter is not a choice parameter.
    auto& type = dynamic_cast<juce::AudioParameterChoice&> (param (id));

    const struct
    {
        int from;
        bool forward;
        int to;
    } rows[] {
        { 0, false, 8 },   // Room back to Gated
        { 8, true, 0 },    // Gated on to Room
        { 1, true, 2 },
        { 4, false, 3 },
    };

    for (const auto& row : rows)
    {
        // Steps of 0.125 are 1/8 of the range, so with nine choices 0 to 8 each row's start index
        // is hit exactly.
        type.setValueNotifyingHost ((float) row.from * 0.125f);
        // The log is created after the start value is set, so only the click's own host traffic is
        // recorded.
        HostLog log (type);
        click (row.forward ? surface.bandKey (2, Surface::BandKey::typeNext) : surface.bandKey (2, Surface::BandKey::typeBack));

        EXPECT_EQ (type.getIndex(), row.to) << row.from;
        // Even when the index wraps, the log must hold exactly one "bve" sequence, which is the
        // single gesture in the test's name.
        EXPECT_EQ (log.events, "bve") << row.from;
    }
}

TEST_F (SurfaceTest, ReverbAndSoloKeysToggleTheirBand)
{
    const auto enabled = ParamIDs::band (1, ParamIDs::enabled);
    const auto solo = ParamIDs::band (1, ParamIDs::solo);
    // Only the enabled parameter is logged, so two reverb-key clicks give two sequences.
    HostLog log (param (enabled));

    click (surface.bandKey (1, Surface::BandKey::reverb));
    EXPECT_FALSE (context.bandEnabled (1));
    EXPECT_FALSE (context.audible (1));
    click (surface.bandKey (1, Surface::BandKey::reverb));
    EXPECT_TRUE (context.bandEnabled (1));
    EXPECT_EQ (log.events, "bvebve");

    click (surface.bandKey (1, Surface::BandKey::solo));
    EXPECT_TRUE (context.bandSolo (1));
    // Soloing band 1 silences band 0 but leaves band 0's enabled switch untouched.
    EXPECT_FALSE (context.audible (0));
    EXPECT_TRUE (context.bandEnabled (0));   // its LED stays lit
    click (surface.bandKey (1, Surface::BandKey::solo));
    EXPECT_FALSE (context.bandSolo (1));
    // The second solo click writes the parameter back to exactly 0.
    EXPECT_EQ (param (solo).getValue(), 0.0f);
}

TEST_F (SurfaceTest, HintLineFollowsThePointer)
{
    auto& key = surface.key (Surface::Key::save);
    const juce::Point<float> p { 5, 5 };

    key.mouseEnter (mouse (key, p, p));
    EXPECT_EQ (surface.getHint(), "SAVE  -  store this setting as a program");
    key.mouseExit (mouse (key, p, p));
    EXPECT_EQ (surface.getHint(), "");   // the idle title is drawn

    // The algorithm name describes the algorithm the band has when the pointer arrives.
    param (ParamIDs::band (3, ParamIDs::reverbType)).setValueNotifyingHost (6 * 0.125f);
    // The algorithm was set to index 6 before the pointer enters, so the hint reflects that
    // choice.
    auto& name = surface.bandKey (3, Surface::BandKey::typeName);
    name.mouseEnter (mouse (name, p, p));
    EXPECT_TRUE (surface.getHint().startsWith ("SHIMMER")) << surface.getHint();

    // Entering the size keys one after another without exits leaves the last one entered, key 3 at
    // 150 %, in the hint.
    for (int k = 0; k < 4; ++k)
        surface.sizeKey (k).mouseEnter (mouse (surface.sizeKey (k), p, p));
    EXPECT_EQ (surface.getHint(), "WINDOW SIZE  -  150 %");

    // An exit from the display, which was never entered, still clears the hint.
    surface.getDisplay().mouseExit (mouse (surface.getDisplay(), p, p));
    EXPECT_EQ (surface.getHint(), "");
}

TEST_F (SurfaceTest, ValueReadoutsOpenTypedEntryForTheirControl)
{
    juce::StringArray titles;
    // The handler records the title and the current text that each readout passes, and ignores the
    // third argument.
    context.requestValue = [&titles] (const juce::String& title, const juce::String& text, auto) { titles.add (title + " = " + text); };

    // Band 2's sixth readout is its mix at the 35% default, titled HIGH-MID.
    click (surface.knobValue (2, 5));
    click (surface.gainValue (false));

    EXPECT_EQ (titles, juce::StringArray ({ "HIGH-MID  MIX = 35%", "INPUT = 0.0 dB" }));
}

TEST_F (SurfaceTest, LedsFollowTheSwitchesAndTheWindowSize)
{
    // 110 % matches no size key, so this render has every size LED off and serves as the baseline.
    surface.setSizePercent (110);   // not one of the keys: no LED at all
    const auto none = render();

    surface.setSizePercent (125);
    const auto at125 = render();

    // The size LEDs sit 56 px apart, and only the third key (125 %) may change the render.
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ (differIn (none, at125, layout::p_ledSize.translated (56.0f * (float) k, 0.0f)), k == 2) << k;

    // Turning band 2's reverb off must change only its own LED, and band 0's LED must stay as it
    // was.
    param (ParamIDs::band (2, ParamIDs::enabled)).setValueNotifyingHost (0.0f);
    const auto off = render();
    EXPECT_TRUE (differIn (at125, off, layout::p_ledReverb2));
    EXPECT_FALSE (differIn (at125, off, layout::p_ledReverb0));
}

TEST_F (SurfaceTest, PointerTurnsFromLowerLeftToLowerRight)
{
    const auto area = layout::p_pointerB0On.translated (88.0f, 0.0f);   // band 0 SIZE
    auto& size = param (ParamIDs::band (0, ParamIDs::size));

    const auto at = [&] (float v)
    {
        size.setValueNotifyingHost (v);
        return render();
    };
    // Three renders with the band 0 size parameter at normalised 0, 0.5 and 1.
    const auto low = at (0.0f), mid = at (0.5f), high = at (1.0f);

    // At 0.5 the pointer stands straight up, clear of the lower quarters of its area.
    const juce::Rectangle<float> lowerLeft { area.getX(), area.getCentreY() + 4.0f, area.getWidth() / 2.0f - 4.0f,
                                             area.getHeight() / 2.0f - 4.0f };
    // The 4 px margins around the centre lines keep the upright pointer at 0.5 out of both boxes,
    // so any difference comes from the turned pointer.
    const auto lowerRight = lowerLeft.translated (area.getWidth() / 2.0f + 4.0f, 0.0f);

    EXPECT_TRUE (differIn (low, mid, lowerLeft));
    EXPECT_FALSE (differIn (low, mid, lowerRight));
    EXPECT_TRUE (differIn (high, mid, lowerRight));
    EXPECT_FALSE (differIn (high, mid, lowerLeft));
}

TEST_F (SurfaceTest, RefreshTakesTheAnalyserBlockIntoTheSpectrum)
{
    // Sets 48 kHz and 512-sample blocks so the buffer below matches the prepared block size.
    processor.setRateAndBufferSizeDetails (48000.0, 512);
    processor.prepareToPlay (48000.0, 512);

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    // A fixed seed makes the noise, and so the spectrum, the same on every run.
    juce::Random random (7);

    for (int block = 0; block < 8; ++block)
    {
        // Uniform noise in [-0.5, 0.5) on both channels gives every band energy.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                buffer.setSample (ch, i, random.nextFloat() - 0.5f);

        processor.processBlock (buffer, midi);
    }

    // Refresh pulls the analyser's data into the display's spectrum, and at least one bin must
    // then exceed 0.1.
    surface.refresh();
    EXPECT_GT (*std::max_element (surface.getDisplay().spectrum.begin(), surface.getDisplay().spectrum.end()), 0.1f);
}
