// The engines' inline delay lines and filters stand in for the framework's on every sample; each
// must give the framework's result to the bit, in the ways the engines use them, edges included.

#include "dsp/blocks/FastMath.h"
#include "dsp/blocks/delays/DelayLine.h"
#include "dsp/blocks/delays/DelayLineBank.h"
#include "dsp/blocks/filters/Biquad.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

using namespace vlm;

namespace
{
    /** One of the orders in which the engines use a line, with the delays it takes there. */
    struct LineUse
    {
        const char* name;
        bool pushFirst;            // the framework's line pushes, then pops; ours reads, then pushes
        float shortest, longest;   // the delays compared
        bool pastTheMaximum;       // also at delays beyond the maximum, which both limit to it
    };

    /** Runs the framework's line and ours side by side in one order: the framework's popSample
        with its read pointer moving with the write pointer, a second head that moves nothing;
        delays that move every sample, stay put, sit on whole samples, at both ends of the range
        and (where given) beyond the maximum. */
    template <typename Interpolation, typename OurInterpolation>
    void expectSameAsFrameworkLine (const LineUse& use)
    {
        constexpr int maximumDelay = 300;
        juce::dsp::DelayLine<float, Interpolation> expected;
        expected.setMaximumDelayInSamples (maximumDelay);
        expected.prepare ({ 48000.0, 512, 1 });

        DelayLine<OurInterpolation> line;
        line.setMaximumDelayInSamples (maximumDelay);
        ASSERT_EQ (line.getMaximumDelayInSamples(), expected.getMaximumDelayInSamples());

        const auto input = testsignals::noise (6000, 11);
        const auto middle = 0.5f * (use.shortest + use.longest), swing = 0.5f * (use.longest - use.shortest);

        for (size_t i = 0; i < input.size(); ++i)
        {
            const auto moving = middle + swing * std::sin ((float) i / 700.0f);
            const float resting[] { std::floor (middle), use.shortest, use.longest, use.pastTheMaximum ? 400.0f : use.longest };
            const auto delay = i % 1000 < 500 ? moving : resting[(i / 1000) % 4];
            const auto head = use.shortest + (moving - use.shortest) * 0.5f;

            if (use.pushFirst)
                expected.pushSample (0, input[i]);

            // A second head at its own delay, then the line's own (set now and then, or given).
            const auto expectedHead = expected.popSample (0, head, false);
            ASSERT_EQ (line.read (head), expectedHead) << use.name << ", sample " << i;

            if (i % 250 == 0)
            {
                expected.setDelay (delay);
                line.setDelay (delay);
            }

            const auto out = i % 250 == 0 ? expected.popSample (0) : expected.popSample (0, delay);
            ASSERT_EQ (i % 250 == 0 ? line.read() : line.read (delay), out) << use.name << ", sample " << i << ", delay " << delay;

            if (! use.pushFirst)
                expected.pushSample (0, input[i]);

            line.push (input[i]);
        }
    }
}

TEST (InlineDsp, LinearDelayLineIsTheFrameworksLine)
{
    // Read, then push: the all-passes and the springs. Push, then read: the look-ahead. A
    // read reaches only samples already written, one sample back or more.
    const LineUse uses[] { { "read, then push", false, 1.0f, 300.0f, true }, { "push, then read", true, 1.0f, 300.0f, true } };

    for (const auto& use : uses)
        expectSameAsFrameworkLine<juce::dsp::DelayLineInterpolationTypes::Linear, delayInterpolation::Linear> (use);
}

TEST (InlineDsp, LagrangeDelayLineIsTheFrameworksLine)
{
    // Push, then read: the pitch shifters. Lagrange reads one sample nearer than the delay and
    // two beyond it: ours from a delay of two samples on, and the framework's ring, which holds
    // the maximum delay and no more, up to two samples short of it (one when it reads first).
    const LineUse uses[] { { "push, then read", true, 2.0f, 298.9f, false }, { "read, then push", false, 2.0f, 299.9f, false } };

    for (const auto& use : uses)
        expectSameAsFrameworkLine<juce::dsp::DelayLineInterpolationTypes::Lagrange3rd, delayInterpolation::Lagrange3> (use);
}

TEST (InlineDsp, BiquadIsTheFrameworksFilter)
{
    using Coefficients = juce::dsp::IIR::Coefficients<float>;
    const Coefficients::Ptr designs[] { Coefficients::makeLowPass (48000.0, 9000.0f), Coefficients::makeHighPass (48000.0, 50.0f),
                                        Coefficients::makePeakFilter (48000.0, 1100.0f, 0.65f, 1.12f) };
    const auto input = testsignals::noise (4000, 12);

    for (const auto& design : designs)
    {
        juce::dsp::IIR::Filter<float> expected;
        expected.coefficients = new Coefficients (*design);
        expected.prepare ({ 48000.0, 512, 1 });

        Biquad filter;
        filter.coefficients = new Coefficients (*design);
        filter.prepare ({ 48000.0, 512, 1 });

        for (size_t i = 0; i < input.size(); ++i)
        {
            // New coefficients written into place mid-stream, as the Shimmer's damping does.
            if (i == 2000)
            {
                const auto update = juce::dsp::IIR::ArrayCoefficients<float>::makeLowPass (48000.0, 3000.0f);
                *expected.coefficients = update;
                *filter.coefficients = update;
            }

            ASSERT_EQ (filter.processSample (input[i]), expected.processSample (input[i])) << "sample " << i;
        }
    }
}

TEST (InlineDsp, DelayLineBankReadsAsItsRingReadOneAtATimeDoes)
{
    // The network's store of lines reads eight samples at a time what the same rings read one at
    // a time give: every line, at gliding, whole and extreme delays, before and after its ring has
    // wrapped, read and written in runs of every length up to a piece, whether a run's reads move
    // on by one a sample or not.
    constexpr size_t numLines = 8;
    constexpr int longestRun = 32;
    const std::array<int, numLines> lengths { 300, 301, 517, 640, 999, 1024, 1500, 2047 };

    DelayLineBank<numLines> bank;
    bank.setSizes (lengths);

    // The same ring read a sample at a time, for the delays the bank takes.
    std::array<DelayLine<delayInterpolation::CatmullRom>, numLines> lines;
    for (size_t j = 0; j < numLines; ++j)
        lines[j].setMaximumDelayInSamples (lengths[j] - 3);

    const auto input = testsignals::noise (6000, 5);
    std::array<DelayLineBank<numLines>::Floats, longestRun> delays;
    std::array<std::array<float, longestRun>, numLines> reads, values;

    for (size_t i = 0, runs = 0; i < input.size(); ++runs)
    {
        const auto m = (int) std::min ((size_t) (runs % longestRun) + 1, input.size() - i);

        for (size_t r = 0; r < (size_t) m; ++r)
            for (size_t j = 0; j < numLines; ++j)
            {
                const auto n = i + r;
                const auto longest = (float) lengths[j] - 3.0f;
                auto delay = (float) longestRun + 3.0f
                             + (longest - (float) longestRun - 3.0f) * (0.5f + 0.5f * std::sin ((float) n / 300.0f + (float) j));

                if (n % 7 == 0)
                    delay = std::floor (delay);
                else if (n % 11 == 0)
                    delay = j % 2 == 0 ? (float) longestRun + 3.0f : longest;

                lanes::set (delays[r], j, delay);
                values[j][r] = input[n] * (float) (j + 1) * 0.1f;
            }

        bank.readRuns (delays.data(), m, reads[0].data(), longestRun);

        for (size_t r = 0; r < (size_t) m; ++r)
            for (size_t j = 0; j < numLines; ++j)
            {
                ASSERT_EQ (reads[j][r], lines[j].read (lanes::get (delays[r], j))) << "sample " << i + r << ", line " << j;
                lines[j].push (values[j][r]);
            }

        bank.writeRuns (values[0].data(), longestRun, m);
        i += (size_t) m;
    }
}

TEST (InlineDsp, FastMathStaysWithinFloatRoundingOfTheLibrary)
{
    // The approximations replace library calls in the saturator and the pitch shifter's window;
    // a coefficient slip would show as an error far beyond float rounding somewhere in the range.
    struct Case
    {
        const char* name;
        float from, to, step, tolerance;
        float (*approximation) (float);
        float (*library) (float);
    };

    const Case cases[] {
        { "tanh", -12.0f, 12.0f, 1.0e-5f, 4.2e-7f, tanhApprox, [] (float x) { return std::tanh (x); } },
        { "tanh near zero", -0.01f, 0.01f, 1.0e-8f, 4.2e-7f, tanhApprox, [] (float x) { return std::tanh (x); } },
        { "cos of turns", 0.0f, 1.0f, 1.0e-6f, 5.2e-7f, cosTurns<float>,
          [] (float p) { return std::cos (juce::MathConstants<float>::twoPi * p); } },
        { "sin of a phase", 0.0f, juce::MathConstants<float>::twoPi, 1.0e-6f, 1.2e-7f, sinOfPhase<float>,
          [] (float x) { return std::sin (x); } },
    };

    for (const auto& c : cases)
    {
        auto worst = 0.0f;
        for (auto x = c.from; x <= c.to; x += c.step)
            worst = std::max (worst, std::abs (c.approximation (x) - c.library (x)));

        EXPECT_LE (worst, c.tolerance) << c.name;
    }
}

TEST (InlineDsp, FastMathInLanesGivesEachValueAsAlone)
{
    // The Spring's wobble and saturation take eight values at once where a skipped block takes one,
    // and the Shimmer's four heads are weighed and read side by side: each lane must round as the
    // value alone does, or skipping silence would move the sound and the heads would not be the
    // framework's reads.
    juce::Random random (7);

    for (int trial = 0; trial < 10000; ++trial)
    {
        lanes::Floats phases {}, drives {}, turns {}, delays {};
        for (size_t k = 0; k < lanes::width; ++k)
        {
            phases[k] = random.nextFloat() * juce::MathConstants<float>::twoPi;
            drives[k] = (random.nextFloat() - 0.5f) * (trial % 2 == 0 ? 20.0f : 0.002f);
            turns[k] = trial % 3 == 0 ? (float) random.nextInt (5) / 4.0f : random.nextFloat();
            delays[k] = trial % 3 == 0 ? (float) random.nextInt (4) : random.nextFloat() * 300.0f;
        }

        const auto sines = sinOfPhase (phases);
        const auto saturated = tanhApprox (drives);
        const auto cosines = cosTurns (turns);

        using delayInterpolation::Lagrange3;
        lanes::Ints newest;
        lanes::Floats fraction, v[4];
        Lagrange3::locate (delays, newest, fraction);
        for (auto& points : v)
            for (size_t k = 0; k < lanes::width; ++k)
                points[k] = random.nextFloat() - 0.5f;
        const auto curves = Lagrange3::curve (v[0], v[1], v[2], v[3], fraction);

        for (size_t k = 0; k < lanes::width; ++k)
        {
            ASSERT_EQ (sines[k], sinOfPhase (phases[k])) << phases[k];
            ASSERT_EQ (saturated[k], tanhApprox (drives[k])) << drives[k];
            ASSERT_EQ (cosines[k], cosTurns (turns[k])) << turns[k];

            int newestAlone;
            float fractionAlone;
            Lagrange3::locate (delays[k], newestAlone, fractionAlone);
            ASSERT_EQ (newest[k], newestAlone) << delays[k];
            ASSERT_EQ (fraction[k], fractionAlone) << delays[k];

            const float points[] { v[0][k], v[1][k], v[2][k], v[3][k] };
            ASSERT_EQ (curves[k], Lagrange3::interpolate (points, fractionAlone)) << delays[k];
        }
    }
}
