// The engines' inline delay lines and filters stand in for the framework's on every sample; each
// must give the framework's result to the bit, including its edge behaviour.

#include "dsp/reverb/Biquad.h"
#include "dsp/reverb/DelayLine.h"
#include "dsp/reverb/DelayLineBank.h"
#include "dsp/reverb/FastMath.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

using namespace vlm;

namespace
{
    /** Pushes and pops both lines alike: reads before and after the write, a second head that does
        not move the read position, delays that move every sample, stay put, fall below one
        sample and run past the maximum. */
    template <typename Interpolation, typename OurInterpolation>
    void expectSameAsFrameworkLine()
    {
        constexpr int maximumDelay = 300;
        juce::dsp::DelayLine<float, Interpolation> expected;
        expected.setMaximumDelayInSamples (maximumDelay);
        expected.prepare ({ 48000.0, 512, 1 });

        DelayLine<OurInterpolation> line;
        line.setMaximumDelayInSamples (maximumDelay);
        line.prepare ({ 48000.0, 512, 1 });
        ASSERT_EQ (line.getMaximumDelayInSamples(), expected.getMaximumDelayInSamples());

        const auto input = testsignals::noise (6000, 11);

        for (size_t i = 0; i < input.size(); ++i)
        {
            const auto phase = (float) i / 700.0f;
            const auto moving = 150.0f + 149.7f * std::sin (phase);   // 0.3 .. 299.7
            const auto delay = i % 1000 < 500 ? moving : (i % 3000 < 1500 ? 0.4f : 400.0f);

            if (i % 2 == 0)
            {
                expected.pushSample (0, input[i]);
                line.pushSample (0, input[i]);
            }

            const auto head = expected.popSample (0, 0.5f * delay, false);
            ASSERT_EQ (line.popSample (0, 0.5f * delay, false), head) << "sample " << i;

            if (i % 250 == 0)
            {
                expected.setDelay (delay);
                line.setDelay (delay);
            }

            const auto out = i % 250 == 0 ? expected.popSample (0) : expected.popSample (0, delay);
            ASSERT_EQ (i % 250 == 0 ? line.popSample (0) : line.popSample (0, delay), out) << "sample " << i;

            if (i % 2 == 1)
            {
                expected.pushSample (0, input[i]);
                line.pushSample (0, input[i]);
            }
        }
    }
}

TEST (InlineDsp, LinearDelayLineIsTheFrameworksLine)
{
    expectSameAsFrameworkLine<juce::dsp::DelayLineInterpolationTypes::Linear, delayInterpolation::Linear>();
}

TEST (InlineDsp, LagrangeDelayLineIsTheFrameworksLine)
{
    expectSameAsFrameworkLine<juce::dsp::DelayLineInterpolationTypes::Lagrange3rd, delayInterpolation::Lagrange3>();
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

TEST (InlineDsp, DelayLineBankReadsAsCubicDelayLinesDo)
{
    // The network's store of lines is a faster layout of the same reads: every line, at gliding,
    // whole and extreme delays, before and after its ring has wrapped, read and written in runs of
    // every length up to a piece, whether a run's reads move on by one a sample or not.
    constexpr size_t numLines = 8;
    constexpr int longestRun = 32;
    const std::array<int, numLines> lengths { 300, 301, 517, 640, 999, 1024, 1500, 2047 };

    DelayLineBank<numLines> bank;
    bank.setSizes (lengths);

    std::array<CubicDelayLine, numLines> lines;
    for (size_t j = 0; j < numLines; ++j)
        lines[j].setMaximumDelayInSamples (juce::nextPowerOfTwo (lengths[j]) - 1);   // the bank's rings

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
                lines[j].pushSample (0, values[j][r]);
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
        { "cos of turns", 0.0f, 1.0f, 1.0e-6f, 5.2e-7f, cosTurns,
          [] (float p) { return std::cos (juce::MathConstants<float>::twoPi * p); } },
    };

    for (const auto& c : cases)
    {
        auto worst = 0.0f;
        for (auto x = c.from; x <= c.to; x += c.step)
            worst = std::max (worst, std::abs (c.approximation (x) - c.library (x)));

        EXPECT_LE (worst, c.tolerance) << c.name;
    }
}
