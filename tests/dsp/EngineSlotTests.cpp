/*
 * Tests how ReverbEngineSlot switches between engine types, using spy engines in place of real
 * ones. The slot is built with makeSpy as its factory, so the fixture can cast whatever getEngine
 * returns to SpyEngine and read its call counts and the values it was given. The fixture prepares
 * the slot at 48 kHz with 480-sample stereo blocks, then drives it one block at a time with a
 * type, a size, a decay in milliseconds and a damping. The tests cover the active, target and
 * pending indices across a switch, how type values are rounded, when setters are called, the shape
 * of the crossfade, and reset during a fade.
 */
#include "dsp/engines/ReverbEngineSlot.h"

#include <gtest/gtest.h>

using namespace vlm;

namespace
{
    /** An engine that writes a constant level of its own and counts what the slot asks of it. */
    struct SpyEngine : IReverbEngine
    {
        explicit SpyEngine (ReverbType t) : type (t) {}

        void prepare (const juce::dsp::ProcessSpec&) override {}
        // After a reset the spy writes silence for good, so a reset shows up in its output as well
        // as in its counter.
        void reset() override
        {
            ++resets;
            silent = true;
        }
        // Ignores the input and fills the whole block with one value, so the slot's output is
        // exactly the sum of its gains times the engines' levels.
        void process (juce::dsp::AudioBlock<float>& block) override
        {
            ++blocks;
            block.fill (silent ? 0.0f : level);
        }
        void setSize (float v) override
        {
            ++sizeCalls;
            size = v;
        }
        void setDecay (float v) override
        {
            ++decayCalls;
            decay = v;
        }
        void setDamping (float v) override
        {
            ++dampingCalls;
            damping = v;
        }
        ReverbType getType() const override { return type; }

        ReverbType type;
        float level = 1.0f;
        bool silent = false;
        int resets = 0, blocks = 0, sizeCalls = 0, decayCalls = 0, dampingCalls = 0;
        // Set to -1 so that a value never sent can be told apart from values sent in range.
        float size = -1.0f, decay = -1.0f, damping = -1.0f;
    };

    std::unique_ptr<IReverbEngine> makeSpy (ReverbType type)
    {
        return std::make_unique<SpyEngine> (type);
    }

    constexpr double rate = 48000.0;
    constexpr int block = 480;   // the 50 ms switch lasts exactly five of these blocks

    struct SlotFixture
    {
        SlotFixture()
        {
            slot.prepare ({ rate, (juce::uint32) block, 2 });
            buffer.clear();
        }

        // The cast holds because the slot's factory is makeSpy, which makes only SpyEngines.
        SpyEngine& engine (int index) { return *static_cast<SpyEngine*> (slot.getEngine (index)); }

        // decayMs is in milliseconds; the engine receives seconds, so 1000 arrives as 1.0.
        void run (float type, float size = 0.5f, float decayMs = 1000.0f, float damping = 0.5f)
        {
            juce::dsp::AudioBlock<float> view (buffer);
            slot.process (view, type, size, decayMs, damping);
        }

        // -1 marks no target or no pending type.
        std::tuple<int, int, int> indices() const { return { slot.getActiveIndex(), slot.getTargetIndex(), slot.getPendingIndex() }; }

        ReverbEngineSlot slot { &makeSpy };
        juce::AudioBuffer<float> buffer { 2, block };
    };

    using Indices = std::tuple<int, int, int>;
}

TEST (EngineSlot, SwitchingSequences)
{
    // Each step: the type requested for one block, and (active, target, pending) after it.
    struct Step
    {
        float type;
        Indices after;
    };
    struct Sequence
    {
        const char* what;
        std::vector<Step> steps;
    };

    // A fade lasts five blocks, and on the fifth the target becomes active. A request made during
    // a fade replaces the pending type, so 4 is dropped for 5. When the fade ends, the pending
    // type becomes the new target and a fresh five-block fade starts. In the second sequence the
    // first fade ends on block 4 and the second on block 9.
    const Sequence sequences[] {
        { "a plain switch takes five blocks",
          { { 2, { 0, 2, -1 } },
            { 2, { 0, 2, -1 } },
            { 2, { 0, 2, -1 } },
            { 2, { 0, 2, -1 } },
            { 2, { 2, -1, -1 } },
            { 2, { 2, -1, -1 } } } },
        { "A, then B and C during one fade: A completes, then one fade to C",
          { { 1, { 0, 1, -1 } },
            { 4, { 0, 1, 4 } },
            { 5, { 0, 1, 5 } },
            { 5, { 0, 1, 5 } },
            { 5, { 1, 5, -1 } },
            { 5, { 1, 5, -1 } },
            { 5, { 1, 5, -1 } },
            { 5, { 1, 5, -1 } },
            { 5, { 1, 5, -1 } },
            { 5, { 5, -1, -1 } } } },
        { "back to the active type during a fade: the fade completes, then fades back",
          { { 3, { 0, 3, -1 } },
            { 0, { 0, 3, 0 } },
            { 0, { 0, 3, 0 } },
            { 0, { 0, 3, 0 } },
            { 0, { 3, 0, -1 } },
            { 0, { 3, 0, -1 } },
            { 0, { 3, 0, -1 } },
            { 0, { 3, 0, -1 } },
            { 0, { 3, 0, -1 } },
            { 0, { 0, -1, -1 } } } },
        { "asking for the target again changes nothing", { { 6, { 0, 6, -1 } }, { 6, { 0, 6, -1 } }, { 6.3f, { 0, 6, -1 } } } },
    };

    for (const auto& sequence : sequences)
    {
        // A fresh slot for each sequence, which starts with type 0 active.
        SlotFixture f;
        int n = 0;
        for (const auto& step : sequence.steps)
        {
            f.run (step.type);
            EXPECT_EQ (f.indices(), step.after) << sequence.what << ", block " << n;
            ++n;
        }
    }
}

// Rounding sends 1.5 to 2 and 0.5 to 1 but 2.49 to 2. Values outside 0 to 8 clamp, so -7 gives 0
// and infinity gives 8, and NaN gives 0.
TEST (EngineSlot, TypeValuesRoundHalfAwayFromZeroAndClamp)
{
    const std::pair<float, int> cases[] {
        { 8.6f, 8 },
        { -0.4f, 0 },
        { 1.5f, 2 },
        { 2.49f, 2 },
        { 0.5f, 1 },
        { -7.0f, 0 },
        { 1.0e9f, 8 },
        { std::numeric_limits<float>::quiet_NaN(), 0 },
        { std::numeric_limits<float>::infinity(), 8 },
    };

    for (const auto& [value, index] : cases)
        EXPECT_EQ (ReverbEngineSlot::typeIndexFor (value), index) << value;
}

TEST (EngineSlot, SettersAreCalledOnlyOnChangeAndTheTargetGetsThemFirst)
{
    SlotFixture f;
    f.run (0, 0.5f, 1000.0f, 0.2f);
    f.run (0, 0.5f, 1000.0f, 0.2f);
    EXPECT_EQ (f.engine (0).sizeCalls, 1);
    EXPECT_EQ (f.engine (0).decayCalls, 1);
    EXPECT_EQ (f.engine (0).dampingCalls, 1);
    EXPECT_FLOAT_EQ (f.engine (0).decay, 1.0f) << "decay arrives in seconds";

    f.run (0, 0.7f, 1000.0f, 0.2f);
    EXPECT_EQ (f.engine (0).sizeCalls, 2);
    EXPECT_EQ (f.engine (0).decayCalls, 1);

    // NaN is never equal to the last value sent, so it always counts as a change.
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    // Two blocks with NaN add two more calls to the two already made, for four in all.
    f.run (0, nan, 1000.0f, 0.2f);
    f.run (0, nan, 1000.0f, 0.2f);
    EXPECT_EQ (f.engine (0).sizeCalls, 4);

    // An engine becoming the target has the current values before its first block.
    f.run (4, 0.3f, 2500.0f, 0.9f);
    auto& incoming = f.engine (4);
    // The incoming engine has already processed one block, the first block of the fade.
    EXPECT_EQ (incoming.blocks, 1);
    EXPECT_FLOAT_EQ (incoming.size, 0.3f);
    EXPECT_FLOAT_EQ (incoming.decay, 2.5f);
    EXPECT_FLOAT_EQ (incoming.damping, 0.9f);
}

// Engine 0 writes 1.0 and engine 2 writes nothing, so channel 1 of the output is the outgoing
// engine's gain itself.
TEST (EngineSlot, EqualPowerCrossfadeAndResetOfTheOutgoingEngine)
{
    SlotFixture f;
    f.engine (2).level = 0.0f;   // the incoming engine is silent, so the output is the outgoing gain

    std::vector<float> outgoingGain;
    for (int b = 0; b < 5; ++b)
    {
        f.run (2);
        for (int i = 0; i < block; ++i)
            outgoingGain.push_back (f.buffer.getSample (1, i));
    }

    // The switch ramp is a 2400-step linear smoother from 0 to 1; the outgoing gain is its cosine.
    juce::SmoothedValue<float> ramp;
    ramp.reset (2400);
    ramp.setTargetValue (1.0f);

    // Five blocks of 480 give the 2400 samples of the 50 ms switch.
    ASSERT_EQ ((int) outgoingGain.size(), 2400);
    // Every sample but the last must match the cosine of the ramp's next value times π/2.
    for (int i = 0; i < 2399; ++i)
        ASSERT_FLOAT_EQ (outgoingGain[(size_t) i], std::cos (ramp.getNextValue() * 1.5707964f)) << i;

    EXPECT_EQ (outgoingGain.back(), 0.0f) << "at the end of the ramp the outgoing engine is out exactly";
    EXPECT_EQ (f.engine (0).resets, 1) << "the engine left behind is reset when the fade ends";
    EXPECT_EQ (f.engine (2).resets, 0);

    // Two equally loud, uncorrelated engines keep their power: cos^2 + sin^2 = 1.
    SlotFixture g;
    g.run (1);
    g.run (1);
    const auto mid = g.buffer.getSample (0, block / 4);   // the 601st of the fade's 2400 samples
    const auto r = 601.0f / 2400.0f * 1.5707964f;
    EXPECT_NEAR (mid, std::cos (r) + std::sin (r), 1.0e-4f);
}

// A reset in the middle of a fade resets both engines once. The next block is silent because both
// spies now write zeros, yet the indices are still (0, 3, -1): the fade carries on to its second
// block.
TEST (EngineSlot, ResetDuringAFadeSilencesBothButTheFadeGoesOn)
{
    SlotFixture f;
    f.run (3);
    f.slot.reset();
    EXPECT_EQ (f.engine (0).resets, 1);
    EXPECT_EQ (f.engine (3).resets, 1);

    f.run (3);
    EXPECT_EQ (f.buffer.getMagnitude (0, block), 0.0f);
    EXPECT_EQ (f.indices(), (Indices { 0, 3, -1 }));
}
