// The two places threads meet: parameters (written by host automation, the editor and state
// restores while the audio thread reads them) and the analyser hand-off. Run under
// ThreadSanitizer by scripts/sanitize.sh.

#include "support/ProcessorFixture.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <thread>

using namespace vlm;

namespace
{
    constexpr auto runFor = std::chrono::milliseconds (1500);

    /** Lets the threads run for runFor and on until `enough` holds: a sanitized build on a busy
        machine may need longer to get through the work the checks count. A minute at most. */
    template <typename Enough>
    void runUntil (Enough enough)
    {
        const auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for (runFor);

        while (! enough() && std::chrono::steady_clock::now() - start < std::chrono::minutes (1))
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }
}

TEST (Threading, AutomationAndStateWhileTheAudioThreadRuns)
{
    ProcessorFixture f (48000.0, 256);
    std::atomic<bool> stop { false };
    std::atomic<bool> finite { true };
    std::atomic<int> blocks { 0 }, states { 0 };

    std::thread audio (
        [&]
        {
        const auto noise = testsignals::noise (256);
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;

        while (! stop)
        {
            for (int c = 0; c < 2; ++c)
                std::copy (noise.begin(), noise.end(), buffer.getWritePointer (c));
            f.processor.processBlock (buffer, midi);

            for (int i = 0; i < 256; ++i)
                if (! std::isfinite (buffer.getSample (0, i)))
                    finite = false;
            ++blocks;
        }
    });

    std::thread automation (
        [&]
        {
        juce::Random random (1);
        const auto& params = f.processor.getParameters();
        while (! stop)
            params[random.nextInt (params.size())]->setValueNotifyingHost (random.nextFloat());
    });

    std::thread state (
        [&]
        {
        while (! stop)
        {
            juce::MemoryBlock data;
            f.processor.getStateInformation (data);
            f.processor.setStateInformation (data.getData(), (int) data.getSize());
            ++states;
        }
    });

    runUntil ([&] { return blocks > 10 && states > 10; });
    stop = true;
    audio.join();
    automation.join();
    state.join();

    EXPECT_TRUE (finite);
    EXPECT_GT (blocks.load(), 10);
    EXPECT_GT (states.load(), 10);
}

TEST (Threading, AnalyserHandOffWithAReaderTakingBlocks)
{
    // The audio thread writes a known ramp into the analyser; the reader, as the editor's timer
    // does, takes whole blocks. Every block taken must be one the audio thread completed.
    ProcessorFixture f (48000.0, 512);
    f.dryOnly();

    std::atomic<bool> stop { false };
    std::atomic<int> taken { 0 }, torn { 0 };

    std::thread audio (
        [&]
        {
        const std::vector<float> dc (512, 0.25f);
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        while (! stop)
        {
            for (int c = 0; c < 2; ++c)
                std::copy (dc.begin(), dc.end(), buffer.getWritePointer (c));
            f.processor.processBlock (buffer, midi);
        }
    });

    std::thread reader (
        [&]
        {
        std::array<float, ReverbPluginAudioProcessor::analyserBlockSize> block {};
        while (! stop)
        {
            if (f.processor.takeAnalyserBlock (block))
            {
                ++taken;
                // A settled DC input makes every complete block one value; a torn copy mixes
                // the start-up transient into a later block's tail or leaves stale zeros.
                if (taken > 3 && std::any_of (block.begin(), block.end(), [] (float v) { return std::abs (v - 0.25f) > 1.0e-3f; }))
                    ++torn;
            }
            std::this_thread::sleep_for (std::chrono::microseconds (200));
        }
    });

    runUntil ([&] { return taken > 10; });
    stop = true;
    audio.join();
    reader.join();

    EXPECT_GT (taken.load(), 10);
    EXPECT_EQ (torn.load(), 0);
}
