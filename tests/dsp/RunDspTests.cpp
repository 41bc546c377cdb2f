// The Plate works its stages a run of samples at a time (reads first, then the run's writes, eight
// values side by side where it can); each such stage must give what it gives a sample at a time, to
// the bit, and so must the engine as a whole.

#include "dsp/blocks/delays/DelayLine.h"
#include "dsp/blocks/delays/MirroredRing.h"
#include "dsp/blocks/filters/Biquad.h"
#include "dsp/engines/PlateReverbEngine.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace vlm;

TEST (RunDsp, BiquadRunningIsProcessSample)
{
    using Coefficients = juce::dsp::IIR::Coefficients<float>;
    const auto input = testsignals::noise (3000, 21);

    Biquad one, running;
    one.coefficients = Coefficients::makePeakFilter (48000.0, 4500.0f, 0.6f, 1.1f);
    running.coefficients = one.coefficients;

    for (size_t start = 0, length = 1; start < input.size(); start += length, length = length % 37 + 1)
    {
        const auto end = std::min (input.size(), start + length);
        auto state = running.start();

        for (auto i = start; i < end; ++i)
            ASSERT_EQ (state.processSample (input[i]), one.processSample (input[i])) << "sample " << i;

        running.finish (state);
    }
}

TEST (RunDsp, RingWritesInRunsAsItPushesOneAtATime)
{
    // Runs of every length up to the ring's size, starting anywhere, wrapping or not, touching the
    // ring's head or not: the ring and its mirrored head hold what pushes leave.
    constexpr int length = 40;
    const auto storage = (size_t) MirroredRing::storageFor (length);
    std::vector<float> pushedStorage (storage), writtenStorage (storage);
    MirroredRing pushed, written;
    pushed.place (pushedStorage.data(), length);
    written.place (writtenStorage.data(), length);

    const auto input = testsignals::noise (5000, 22);
    const auto ringSize = (size_t) MirroredRing::ringFor (length);

    for (size_t start = 0, runs = 0; start < input.size(); ++runs)
    {
        const auto m = std::min (runs * 7 % ringSize + 1, input.size() - start);

        for (size_t i = 0; i < m; ++i)
            pushed.push (input[start + i]);

        written.write (input.data() + start, (int) m);
        start += m;
        ASSERT_EQ (writtenStorage, pushedStorage) << "after the run ending at " << start;
    }
}

TEST (RunDsp, LinearLineReadsEightAheadAsOneAtATime)
{
    // Eight reads at once, each for its own step of the run and taken before the run's pushes, give
    // what a read at that step gives: at gliding and whole delays, beyond the maximum, with lanes
    // that do not follow one another, before and after the ring has wrapped.
    constexpr int maximumDelay = 300, longestRun = 32;
    LinearDelayLine ahead, stepwise;
    ahead.setMaximumDelayInSamples (maximumDelay);
    stepwise.setMaximumDelayInSamples (maximumDelay);

    const auto input = testsignals::noise (8000, 23);
    std::array<float, longestRun + lanes::width> delays {};

    for (size_t start = 0, runs = 0; start < input.size(); ++runs)
    {
        const auto m = (int) std::min (runs % longestRun + 1, input.size() - start);

        for (size_t i = 0; i < (size_t) m; ++i)
        {
            const auto n = start + i;
            auto delay = (float) longestRun + 1.0f + 120.0f * (1.0f + std::sin ((float) n / 500.0f));

            if (n % 5 == 0)
                delay = std::floor (delay);
            else if (n % 13 == 0)
                delay = (float) maximumDelay + 20.0f;
            else if (runs % 3 == 0)
                delay += (float) (i % 3) * 17.0f;   // the lanes' places out of step

            delays[i] = delay;
        }

        for (int first = 0; first < m; first += (int) lanes::width)
        {
            lanes::Floats eight;
            std::memcpy (&eight, delays.data() + first, sizeof (eight));
            const auto reads = ahead.readAhead (eight, first);

            for (int r = 0; r < (int) lanes::width && first + r < m; ++r)
            {
                const auto n = start + (size_t) (first + r);
                ASSERT_EQ (reads[(size_t) r], stepwise.read (delays[(size_t) (first + r)])) << "sample " << n;
                stepwise.push (input[n]);
            }
        }

        ahead.push (input.data() + start, m);
        start += (size_t) m;
    }
}

TEST (PlateEngine, RunsGiveWhatSampleBySampleGives)
{
    // Blocks of one sample make every run one sample long: the plate then works sample by sample.
    // Longer blocks, cut anywhere, must give the same to the bit, while Size glides, Decay and
    // Damping move and the input drives the clippers: at the usual rates, and at rates so low that
    // the taps and the all-passes cut a piece into several runs.
    for (auto rate : { 1000.0, 3000.0, 8000.0, 22050.0, 48000.0, 96000.0 })
    {
        PlateReverbEngine stepwise, inRuns;
        for (auto* plate : { &stepwise, &inRuns })
            plate->prepare ({ rate, 512, 2 });

        const auto samples = (int) (0.6 * rate);
        const auto left = testsignals::noise (samples, 24, 4.0f), right = testsignals::noise (samples, 25, 4.0f);

        // A third of the way in, Size jumps (the tank reads glide to it), Decay and Damping move.
        const auto change = samples / 3;
        const auto moveSettings = [] (PlateReverbEngine& plate)
        {
            plate.setSize (0.0f);
            plate.setDecay (8.0f);
            plate.setDamping (0.9f);
        };

        juce::AudioBuffer<float> one (2, 1), expected (2, samples), block (2, 512);

        for (int i = 0; i < samples; ++i)
        {
            if (i == change)
                moveSettings (stepwise);

            one.setSample (0, 0, left[(size_t) i]);
            one.setSample (1, 0, right[(size_t) i]);
            juce::dsp::AudioBlock<float> view (one);
            stepwise.process (view);
            expected.setSample (0, i, one.getSample (0, 0));
            expected.setSample (1, i, one.getSample (1, 0));
        }

        for (int start = 0, b = 0; start < samples; ++b)
        {
            if (start == change)
                moveSettings (inRuns);

            auto n = std::min ({ samples - start, 512, 1 + (b * 97) % 512 });
            if (start < change)
                n = std::min (n, change - start);

            block.setSize (2, n, false, false, true);
            std::copy_n (left.begin() + start, n, block.getWritePointer (0));
            std::copy_n (right.begin() + start, n, block.getWritePointer (1));
            juce::dsp::AudioBlock<float> view (block);
            inRuns.process (view);

            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < n; ++i)
                    ASSERT_EQ (block.getSample (c, i), expected.getSample (c, start + i))
                        << rate << " Hz, channel " << c << ", sample " << start + i;

            start += n;
        }
    }
}
