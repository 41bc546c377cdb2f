// The editor's cost on the message thread: its 40 ms timer ticks and the painting they ask for,
// as a share of one core over the simulated time.
//
// editor/rest: the window is open and nothing happens. editor/live: music plays, so a new
// analyser block arrives every 2048 samples at 48 kHz and the spectrum moves. The window is an
// image that gets painted where the editor asks, as a host's window would be.

#include "PluginEditor.h"
#include "PluginProcessor.h"

#include "PaintedWindow.h"
#include "ThreadCpu.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

using namespace vlm;
using bench::threadCpuSeconds;

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    constexpr double tickSeconds = 0.04;

    /** Something like a mix: pink-ish noise pulsing in eighth notes at 120 bpm over a chord
        that changes every bar, so the spectrum moves as it does with music. */
    class MusicLikeNoise
    {
    public:
        float next()
        {
            const auto t = (double) n++ / sampleRate;
            const auto eighth = std::fmod (t, 0.25) / 0.25;
            const auto bar = (int) (t / 2.0) % 4;

            // Three first-order low-passes of white noise, summed: roughly -3 dB per octave.
            const auto white = random.nextFloat() * 2.0f - 1.0f;
            pink[0] = 0.99765f * pink[0] + white * 0.0990460f;
            pink[1] = 0.96300f * pink[1] + white * 0.2965164f;
            pink[2] = 0.57000f * pink[2] + white * 1.0526913f;
            const auto noise = 0.2f * (pink[0] + pink[1] + pink[2] + white * 0.1848f);

            static constexpr double roots[] { 110.0, 146.83, 130.81, 98.0 };
            auto chord = 0.0;

            for (auto ratio : { 1.0, 1.25, 1.5, 2.0 })
                chord += std::sin (2.0 * juce::MathConstants<double>::pi * roots[bar] * ratio * t);

            return (float) (std::exp (-6.0 * eighth) * noise + 0.05 * chord);
        }

    private:
        juce::Random random { 2026 };
        float pink[3] {};
        long long n = 0;
    };

    constexpr int ticksPerRun = 250;   // ten seconds of an open window

    void editor (benchmark::State& state, bool live)
    {
        const auto percent = (int) state.range (0);

        ReverbPluginAudioProcessor processor;
        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);
        processor.apvts.state.setProperty ("uiScale", percent / 100.0, nullptr);

        ReverbPluginAudioProcessorEditor editor (processor);
        PaintedWindow window (editor);
        window.paintPending();

        MusicLikeNoise music;
        juce::AudioBuffer<float> block (2, blockSize);
        juce::MidiBuffer midi;
        long long samplesPlayed = 0, ticks = 0;
        double cpu = 0.0;

        for (auto _ : state)
        {
            for (int t = 0; t < ticksPerRun; ++t)
            {
                ++ticks;

                // The audio thread's share is not counted: only the editor's work is.
                while (live && (double) samplesPlayed < (double) ticks * tickSeconds * sampleRate)
                {
                    for (int i = 0; i < blockSize; ++i)
                    {
                        const auto s = music.next();
                        block.setSample (0, i, s);
                        block.setSample (1, i, s);
                    }

                    processor.processBlock (block, midi);
                    samplesPlayed += blockSize;
                }

                const auto before = threadCpuSeconds();
                editor.timerCallback();
                benchmark::DoNotOptimize (window.paintPending());
                cpu += threadCpuSeconds() - before;
            }
        }

        state.counters["core_percent"] = 100.0 * cpu / ((double) ticks * tickSeconds);
    }

    void editorAtRest (benchmark::State& state)
    {
        editor (state, false);
    }
    void editorLive (benchmark::State& state)
    {
        editor (state, true);
    }
}

BENCHMARK (editorAtRest)->Name ("editor/rest")->Arg (100)->Unit (benchmark::kMillisecond);
BENCHMARK (editorLive)->Name ("editor/live")->Arg (100)->Arg (150)->Unit (benchmark::kMillisecond);
