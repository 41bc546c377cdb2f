/*
 * Drives the plugin's controls with hand-built mouse, wheel, key and accessibility events against
 * a real processor, and checks the parameter values reached and the begin/value/end sequence a
 * host sees through HostLog. The Controls fixture owns one processor and the ui::Context its
 * controls share; typed-entry tests replace the context's requestValue to catch the request and
 * its accept callback. A last group checks hint texts by parameter kind and reverb type.
 */
#include "PluginProcessor.h"
#include "support/UiEvents.h"
#include "ui/VlmHints.h"
#include "ui/VlmHit.h"
#include "ui/VlmLayout.h"
#include "ui/VlmValueControls.h"
#include "ui/VlmValueOverlay.h"

#include <gtest/gtest.h>

using namespace vlm;

using vlm::ui::ParamKind;

namespace
{
    // A purely vertical, stepped wheel movement, so only deltaY can move a control.
    juce::MouseWheelDetails wheel (float deltaY)
    {
        juce::MouseWheelDetails w;
        w.deltaX = 0.0f;
        w.deltaY = deltaY;
        w.isReversed = false;
        w.isSmooth = false;
        w.isInertial = false;
        return w;
    }

    // Literals holding escaped UTF-8 bytes must be read as UTF-8 to compare equal to the hint
    // texts.
    juce::String utf8 (const char* s)
    {
        return juce::String::fromUTF8 (s);
    }

    struct Controls : ::testing::Test
    {
        // The ID must exist: the pointer from getParameter is dereferenced unchecked.
        juce::RangedAudioParameter& param (const juce::String& id) { return *processor.apvts.getParameter (id); }

        // The parameter's value in its own units, converted back from the normalised 0..1 value.
        float real (const juce::String& id)
        {
            auto& p = param (id);
            return p.convertFrom0to1 (p.getValue());
        }

        void setNormalised (const juce::String& id, float v) { param (id).setValueNotifyingHost (v); }

        /** Presses at (10, 10), moves by each offset in turn, releases at the last. */
        void drag (juce::Component& c, std::initializer_list<juce::Point<float>> moves, juce::ModifierKeys mods = {})
        {
            // Every event carries this same down point, so a control measuring from the mouse-down
            // point sees each offset whole, not added to the previous one.
            const juce::Point<float> down { 10.0f, 10.0f };
            auto at = down;
            c.mouseDown (mouse (c, down, down, mods));

            for (auto m : moves)
                c.mouseDrag (mouse (c, at = down + m, down, mods));

            c.mouseUp (mouse (c, at, down, mods));
        }

        // Declared before context, which is built from it; members are built in declaration order.
        ReverbPluginAudioProcessor processor;
        vlm::ui::Context context { processor };
    };

    const juce::String preDelay = ParamIDs::band (0, "preDelayMs");
    const juce::String decay1 = ParamIDs::band (1, "decay");
    const juce::String input = "masterInputGainDb";
    const juce::ModifierKeys shift { juce::ModifierKeys::shiftModifier };
}

TEST_F (Controls, DragMapsVerticalMovementFromTheMouseDownPoint)
{
    vlm::ui::Knob knob (context, 0, 0);
    vlm::ui::Slot slot (context, input, "INPUT", 138.0f, 486.0f);

    // From 0.5, 90 px up reaches 1.0 and 90 down 0.0, so 180 px span the knob's range; Shift
    // scales by a quarter, 0.5 + 0.125 = 0.625. After -400 then -45 the value is 0.5 + 45/180 =
    // 0.75. Offsets round to whole pixels, half to even: 0.5 px moves nothing, 1.5 px moves 2/180.
    // The slot spans its range in 348 px and ignores sideways movement.
    const struct
    {
        const char* what;
        bool onSlot;
        float start;
        std::initializer_list<juce::Point<float>> moves;
        bool shifted;
        float expected;
    } rows[] {
        { "90 up", false, 0.5f, { { 0, -90 } }, false, 1.0f },
        { "90 up with Shift", false, 0.5f, { { 0, -90 } }, true, 0.625f },
        { "90 down", false, 0.5f, { { 0, 90 } }, false, 0.0f },
        { "out of range and back", false, 0.5f, { { 0, -400 }, { 0, -45 } }, false, 0.75f },
        { "half unit rounds to even", false, 0.5f, { { 0, -0.5f } }, false, 0.5f },
        { "one and a half rounds up", false, 0.5f, { { 0, -1.5f } }, false, 0.5f + 2.0f / 180.0f },
        { "slider 348 down", true, 1.0f, { { 0, 348 } }, false, 0.0f },
        { "slider 174 down", true, 1.0f, { { 0, 174 } }, false, 0.5f },
        { "slider sideways", true, 0.5f, { { 300, 0 } }, false, 0.5f },
    };

    for (const auto& row : rows)
    {
        const auto id = row.onSlot ? input : preDelay;
        juce::Component& control = row.onSlot ? static_cast<juce::Component&> (slot) : knob;
        setNormalised (id, row.start);

        HostLog log (param (id));
        drag (control, row.moves, row.shifted ? shift : juce::ModifierKeys());

        EXPECT_NEAR (param (id).getValue(), row.expected, 5.0e-4f) << row.what;   // pre-delay steps by 0.1 ms
        // Whatever the drag, the host sees one gesture: opened first, closed last, never nested
        // and left balanced.
        EXPECT_EQ (log.events.front(), 'b') << row.what;
        EXPECT_EQ (log.events.back(), 'e') << row.what;
        EXPECT_EQ (log.maxDepth, 1) << row.what;
        EXPECT_EQ (log.depth, 0) << row.what;
    }
}

TEST_F (Controls, DoubleClickResetsInsideTheSecondClicksGesture)
{
    vlm::ui::Knob knob (context, 0, 0);
    int changes = 0;
    knob.onChange = [&] { ++changes; };
    param (preDelay).setValueNotifyingHost (param (preDelay).convertTo0to1 (150.0f));

    HostLog log (param (preDelay));
    const juce::Point<float> p { 20.0f, 20.0f };
    knob.mouseDown (mouse (knob, p, p));
    knob.mouseUp (mouse (knob, p, p));
    // The second press, with a click count of 2, opens the gesture the reset falls inside, so the
    // host sees the first click's empty gesture, then one holding the changes.
    knob.mouseDown (mouse (knob, p, p, {}, 2));
    knob.mouseDoubleClick (mouse (knob, p, p, {}, 2));
    knob.mouseDrag (mouse (knob, p + juce::Point<float> (0.3f, 0.2f), p, {}, 2));   // a hand is never still
    knob.mouseUp (mouse (knob, p, p, {}, 2));

    EXPECT_FLOAT_EQ (real (preDelay), 20.0f);
    EXPECT_EQ (log.events, "bebvve");
    EXPECT_EQ (log.maxDepth, 1);
    EXPECT_EQ (changes, 2);

    // On its own, a double click is one complete gesture.
    param (preDelay).setValueNotifyingHost (1.0f);
    log.events.clear();
    // With no press around it, the double click opens and closes its own gesture around the reset.
    knob.mouseDoubleClick (mouse (knob, p, p, {}, 2));
    EXPECT_FLOAT_EQ (real (preDelay), 20.0f);
    EXPECT_EQ (log.events, "bve");
}

TEST_F (Controls, TypedEntryIsLimitedToTheRange)
{
    vlm::ui::Knob decayKnob (context, 1, 2);
    vlm::ui::Slot inputSlot (context, input, "INPUT", 138.0f, 486.0f);

    juce::String title, current;
    std::function<void (const juce::String&)> accept;
    // Catches the request rather than showing an entry field; accept is then called with the typed
    // text as if the user confirmed it.
    context.requestValue = [&] (const juce::String& t, const juce::String& c, std::function<void (const juce::String&)> a)
    {
        title = t;
        current = c;
        accept = std::move (a);
    };

    // Typed text is read in the parameter's units and limited to its range: 5 s becomes 5000 ms,
    // 20 s stops at 10000 ms, a bare 10 ends at 50 ms, and -30 dB stops at -24.
    const struct
    {
        bool onSlot;
        const char* typed;
        float expected;
    } rows[] {
        { false, "5 s", 5000.0f }, { false, "20 s", 10000.0f }, { false, "10", 50.0f }, { true, "-30 dB", -24.0f }, { true, "3.5", 3.5f },
    };

    for (const auto& row : rows)
    {
        const auto id = row.onSlot ? input : decay1;
        // Each control hands its title, its shown value and an accept callback to requestValue,
        // filling the three captures.
        row.onSlot ? inputSlot.beginTyping() : decayKnob.beginTyping();
        ASSERT_TRUE (accept != nullptr);

        HostLog log (param (id));
        accept (row.typed);

        EXPECT_NEAR (real (id), row.expected, 1.0e-3f) << row.typed;
        // Each accepted entry reaches the host as one complete gesture with a single value.
        EXPECT_EQ (log.events, "bve") << row.typed;
    }

    // The request reflects the last values accepted above: the decay left at its floor, the input
    // at 3.5 dB.
    decayKnob.beginTyping();
    EXPECT_EQ (title, "LOW-MID  DECAY");
    EXPECT_EQ (current, "50 ms");
    inputSlot.beginTyping();
    EXPECT_EQ (title, "INPUT");
    EXPECT_EQ (current, "3.5 dB");
}

TEST_F (Controls, OverlayKeepsBlankTextAndPassesTrimmedText)
{
    vlm::ui::ValueOverlay overlay;
    // The overlay covers the whole window layout, so the points pressed below land inside it.
    overlay.setBounds (vlm::ui::layout::r_window.toNearestInt());

    juce::StringArray accepted;
    const auto open = [&] (const juce::String& text)
    {
        overlay.onAccept = [&] (const juce::String& t) { accepted.add (t); };
        overlay.field.setText (text, false);
        overlay.setVisible (true);
    };

    open ("   ");
    // Return on blank text is consumed but neither closes the overlay nor spends the callback.
    EXPECT_TRUE (overlay.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_TRUE (overlay.isVisible());
    EXPECT_TRUE (overlay.onAccept != nullptr);
    EXPECT_TRUE (accepted.isEmpty());

    open ("  12 ms ");
    overlay.accept();
    EXPECT_FALSE (overlay.isVisible());
    // Accepting clears onAccept, so the callback runs at most once per opening.
    EXPECT_TRUE (overlay.onAccept == nullptr);
    EXPECT_EQ (accepted, juce::StringArray ("12 ms"));

    // Escape, and a click beside the panel, discard the entry.
    open ("5");
    EXPECT_TRUE (overlay.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (overlay.isVisible());
    open ("5");
    // A press at (600, 440) leaves the entry open; one at (20, 20) closes it unaccepted.
    overlay.mouseDown (mouse (overlay, { 600.0f, 440.0f }, { 600.0f, 440.0f }));
    EXPECT_TRUE (overlay.isVisible());
    overlay.mouseDown (mouse (overlay, { 20.0f, 20.0f }, { 20.0f, 20.0f }));
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_EQ (accepted.size(), 1);
}

TEST_F (Controls, MissingParameterIgnoresEverything)
{
    vlm::ui::Slot slot (context, "noSuchParameter", "OUTPUT", 714.0f, 1062.0f);
    bool asked = false, changed = false;
    // A generic lambda fits requestValue's signature without naming it.
    context.requestValue = [&] (auto&&...) { asked = true; };
    slot.onChange = [&] { changed = true; };

    drag (slot, { { 0, -100 } });
    slot.mouseDoubleClick (mouse (slot, {}, {}, {}, 2));
    slot.mouseWheelMove (mouse (slot, {}, {}), wheel (1.0f));
    slot.beginTyping();

    EXPECT_FALSE (asked);
    EXPECT_FALSE (changed);
    // No drag state is left behind, and the hint is still built for OUTPUT although its parameter
    // is missing.
    EXPECT_FALSE (slot.dragging);
    EXPECT_EQ (slot.hintText, "OUTPUT  -  level of the summed bands leaving the plugin");
}

TEST_F (Controls, HitClicksOnlyWhenReleasedInside)
{
    vlm::ui::Hit hit;
    hit.setSize (40, 20);
    int clicks = 0;
    hit.onClick = [&] { ++clicks; };

    // The hit area is [0, 40) by [0, 20): the right and bottom edges and any negative coordinate
    // count as outside, while 39.5 and 19.5 count as inside.
    const struct
    {
        float x, y;
        bool clicks;
    } rows[] {
        { 5, 5, true }, { 0, 0, true }, { 39.5f, 19.5f, true }, { -1, 5, false }, { 40, 5, false }, { 5, 20, false }, { 5, -0.5f, false },
    };

    for (const auto& row : rows)
    {
        clicks = 0;
        const juce::Point<float> down { 5.0f, 5.0f }, up { row.x, row.y };
        hit.mouseDown (mouse (hit, down, down));
        // pressed follows the button from press to release, whether or not the release clicks.
        EXPECT_TRUE (hit.pressed);
        hit.mouseUp (mouse (hit, up, down));
        EXPECT_FALSE (hit.pressed);
        EXPECT_EQ (clicks, row.clicks ? 1 : 0) << row.x << ", " << row.y;
    }
}

TEST_F (Controls, ToggleKeyIsAnnouncedWithItsState)
{
    vlm::ui::Hit solo;
    solo.hintText = "SOLO  -  hear this band alone";
    auto& p = param (ParamIDs::band (2, "solo"));
    // Giving isOn makes the key a toggle for accessibility; onClick flips band 2's solo inside its
    // own gesture.
    solo.isOn = [&] { return p.getValue() > 0.5f; };
    solo.onClick = [&]
    {
        p.beginChangeGesture();
        p.setValueNotifyingHost (p.getValue() > 0.5f ? 0.0f : 1.0f);
        p.endChangeGesture();
    };

    auto handler = solo.createAccessibilityHandler();
    EXPECT_EQ (handler->getRole(), juce::AccessibilityRole::toggleButton);
    EXPECT_EQ (handler->getTitle(), "SOLO");
    EXPECT_TRUE (handler->getCurrentState().isCheckable());
    EXPECT_FALSE (handler->getCurrentState().isChecked());

    // The toggle action runs onClick and the state is read back through isOn; the mouse click
    // below flips it again.
    ASSERT_TRUE (handler->getActions().invoke (juce::AccessibilityActionType::toggle));
    EXPECT_TRUE (handler->getCurrentState().isChecked());

    const juce::Point<float> in { 1.0f, 1.0f };
    solo.setSize (10, 10);
    solo.mouseDown (mouse (solo, in, in));
    solo.mouseUp (mouse (solo, in, in));
    EXPECT_FALSE (handler->getCurrentState().isChecked());

    // A key that only acts is a plain button.
    vlm::ui::Hit save;
    EXPECT_EQ (save.createAccessibilityHandler()->getRole(), juce::AccessibilityRole::button);
}

TEST (ControlHints, Texts)
{
    using T = ReverbType;
    // The separator between a hint's title and its text, built from escaped UTF-8 bytes with two
    // spaces on each side.
    const auto sep = utf8 ("  \xe2\x80\x93  ");

    // Decay 1500 ms reads 1.50 s and 675 ms reads 675 ms; width 0.3 reads -40% and size 0.125
    // reads 12%. SIZE changes its text with the reverb type; Gain and Frequency expect no hint at
    // all.
    const struct
    {
        ParamKind kind;
        T type;
        float value;
        juce::String text;
    } rows[] {
        { ParamKind::PreDelay, T::Room, 20.0f,
          "PRE-DELAY" + sep + "20.0 ms of silence before the reverb sets in. Longer keeps the dry signal out front." },
        { ParamKind::Decay, T::Hall, 1500.0f, "DECAY" + sep + "1.50 s until the band is 60 dB down. The tail in the map drags too." },
        { ParamKind::Decay, T::Hall, 675.0f, "DECAY" + sep + "675 ms until the band is 60 dB down. The tail in the map drags too." },
        { ParamKind::Size, T::Ambience, 0.45f, "SIZE" + sep + utf8 ("spacing of the early reflections \xe2\x80\x93 45%.") },
        { ParamKind::Size, T::Spring, 0.45f, "SIZE" + sep + "length of the spring tank. Longer springs drip slower." },
        { ParamKind::Size, T::Reverse, 0.45f,
          "SIZE" + sep + utf8 ("on REVERSE this is the length of the reversed window, 300 to 900 ms \xe2\x80\x93 not a room.") },
        { ParamKind::Size, T::Shimmer, 0.125f,
          "SIZE" + sep + utf8 ("how big the room is that the reflections bounce around in \xe2\x80\x93 12%.") },
        { ParamKind::Width, T::Plate, 0.3f,
          "WIDTH" + sep
              + utf8 ("-40% side level on the wet signal. At \xe2\x88\x92"
                      "100% it collapses to mono.") },
        { ParamKind::Decay, T::Ambience, 300.0f,
          "DECAY" + sep + utf8 ("AMBIENCE is gone early \xe2\x80\x93 past half a second there is little left to hear.") },
        { ParamKind::Damping, T::Room, 0.5f,
          "DAMPING" + sep + utf8 ("50% \xe2\x80\x93 the top of the tail goes first, the body rings on.") },
        { ParamKind::Mix, T::Gated, 0.35f, "DRY/WET" + sep + "35% of this band is reverb. The dry half stays where it is." },
        { ParamKind::Gain, T::Room, -3.0f, {} },
        { ParamKind::Frequency, T::Hall, 500.0f, {} },
    };

    for (const auto& row : rows)
        EXPECT_EQ (vlm::ui::hintFor (row.kind, row.type, row.value), row.text) << row.text;

    // On REVERSE and GATED the decay hint does not change with the value: 50 ms and 10000 ms read
    // alike.
    for (auto type : { T::Reverse, T::Gated })
        EXPECT_EQ (vlm::ui::hintFor (ParamKind::Decay, type, 50.0f), vlm::ui::hintFor (ParamKind::Decay, type, 10000.0f));

    EXPECT_EQ (vlm::ui::algorithmHint ((int) T::Plate), "PLATE" + sep + "dense metallic reflections, bright and fast to thicken.");
    // An index outside the types falls back to ROOM's hint.
    EXPECT_EQ (vlm::ui::algorithmHint (-1), vlm::ui::algorithmHint ((int) T::Room));
}

TEST_F (Controls, KnobHintIsTakenAtEntry)
{
    vlm::ui::Knob knob (context, 3, 1);
    juce::String shown = "idle";
    knob.hintSink = [&] (const juce::String& t) { shown = t; };
    setNormalised (ParamIDs::band (3, "reverbType"), param (ParamIDs::band (3, "reverbType")).convertTo0to1 ((float) ReverbType::Spring));

    knob.mouseEnter (mouse (knob, {}, {}));
    EXPECT_EQ (shown, vlm::ui::hintFor (ParamKind::Size, ReverbType::Spring, 0.5f));
    knob.mouseExit (mouse (knob, {}, {}));
    EXPECT_TRUE (shown.isEmpty());
}

TEST_F (Controls, WheelMakesOneGesturePerMovement)
{
    vlm::ui::Knob knob (context, 0, 1);
    const auto id = ParamIDs::band (0, "size");
    HostLog log (param (id));

    // A wheel delta of 0.2 moves the normalised value by 0.05, 0.5 to 0.55; Shift takes a quarter
    // of that, so -0.2 gives 0.55 - 0.0125 = 0.5375.
    knob.mouseWheelMove (mouse (knob, {}, {}), wheel (0.2f));
    EXPECT_NEAR (param (id).getValue(), 0.55f, 1.0e-3f);
    knob.mouseWheelMove (mouse (knob, {}, {}, shift), wheel (-0.2f));
    EXPECT_NEAR (param (id).getValue(), 0.5375f, 1.0e-3f);
    EXPECT_EQ (log.events, "bvebve");

    // Nothing to do at the end of the range, so the host sees nothing.
    setNormalised (id, 1.0f);
    log.events.clear();
    knob.mouseWheelMove (mouse (knob, {}, {}), wheel (0.2f));
    EXPECT_EQ (log.events, "");
}

TEST_F (Controls, ScreenReaderReadsAndSetsTheValue)
{
    vlm::ui::Knob knob (context, 0, 0);
    auto handler = knob.createAccessibilityHandler();
    auto* value = handler->getValueInterface();
    ASSERT_NE (value, nullptr);

    EXPECT_EQ (handler->getRole(), juce::AccessibilityRole::slider);
    EXPECT_EQ (handler->getTitle() + ", " + value->getCurrentValueAsString(), "LOW PRE-DELAY, 20.0 ms");

    HostLog log (param (preDelay));
    // Text is read in milliseconds, while setValue takes the normalised 0..1 value; each set is
    // one gesture.
    value->setValueAsString ("35");
    EXPECT_FLOAT_EQ (real (preDelay), 35.0f);
    value->setValue (1.0);
    EXPECT_FLOAT_EQ (param (preDelay).getValue(), 1.0f);
    EXPECT_EQ (log.events, "bvebve");

    vlm::ui::Slot slot (context, input, "INPUT", 138.0f, 486.0f);
    EXPECT_EQ (slot.createAccessibilityHandler()->getValueInterface()->getCurrentValueAsString(), "0.0 dB");
}
