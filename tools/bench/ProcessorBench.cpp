// velmora-bench: the real-time cost of the whole processor, per stereo sample frame.
//
// Each case processes 512-sample stereo blocks of noise at about -20 dBFS; the figures are
// ns per stereo frame (CPU time of the processing thread) and the real-time factor
// (seconds of audio processed per second of CPU).

#include "PluginProcessor.h"
#include "ThreadCpu.h"
#include "dsp/reverb/ReverbEngineFactory.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

using namespace vlm;
using bench::threadCpuSeconds;

namespace
{
    constexpr int blockSize = 512;

    juce::AudioBuffer<float> noiseBlocks (int numBlocks)
    {
        juce::AudioBuffer<float> noise (2, numBlocks * blockSize);
        juce::Random random (42);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < noise.getNumSamples(); ++i)
                noise.setSample (c, i, 0.3f * (random.nextFloat() - 0.5f));

        return noise;
    }

    /** Fills the counters from the CPU time spent on `frames` stereo frames at `sampleRate`. */
    void report (benchmark::State& state, double cpuSeconds, double sampleRate)
    {
        const auto frames = (double) state.iterations() * blockSize;
        state.counters["ns_per_frame"] = 1.0e9 * cpuSeconds / frames;
        state.counters["realtime_x"] = (frames / sampleRate) / cpuSeconds;
        state.SetItemsProcessed ((int64_t) frames);
    }

    /** One engine alone, 100 % wet, at its default settings with a 2 s decay. */
    void engineAtRate (benchmark::State& state)
    {
        const auto type = (ReverbType) state.range (0);
        const auto sampleRate = (double) state.range (1);

        auto engine = ReverbEngineFactory::create (type);
        engine->prepare ({ sampleRate, (juce::uint32) blockSize, 2 });
        engine->setSize (0.5f);
        engine->setDecay (2.0f);
        engine->setDamping (0.5f);

        constexpr int numSourceBlocks = 64;
        const auto source = noiseBlocks (numSourceBlocks);
        juce::AudioBuffer<float> block (2, blockSize);
        int index = 0;
        double cpu = 0.0;

        for (auto _ : state)
        {
            for (int c = 0; c < 2; ++c)
                block.copyFrom (c, 0, source, c, (index % numSourceBlocks) * blockSize, blockSize);
            ++index;

            juce::dsp::AudioBlock<float> view (block);
            const auto before = threadCpuSeconds();
            engine->process (view);
            cpu += threadCpuSeconds() - before;
            benchmark::DoNotOptimize (block.getReadPointer (0));
        }

        state.SetLabel (ReverbTypeInfo::names[state.range (0)]);
        report (state, cpu, sampleRate);
    }

    enum Load
    {
        steady = 0,
        switching = 1,
        idle = 2
    };

    /** The whole plug-in. Switching: every band sits on Shimmer (the costliest engine) and flips
        to Plate (the next costliest) and back every 50 ms, so a fade is always running. Idle: the
        input has fallen silent and every tail has died away. */
    void processorAtRate (benchmark::State& state)
    {
        const auto sampleRate = (double) state.range (0);
        const auto load = (Load) state.range (1);

        ReverbPluginAudioProcessor processor;
        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);

        const auto blocksPerSwitch = std::max (1, (int) (0.05 * sampleRate) / blockSize);
        auto setTypes = [&] (float type)
        {
            for (int b = 0; b < 4; ++b)
                processor.apvts.getParameter (ParamIDs::band (b, ParamIDs::reverbType))->setValueNotifyingHost (type / 8.0f);
        };

        constexpr int numSourceBlocks = 64;
        auto source = noiseBlocks (numSourceBlocks);
        juce::AudioBuffer<float> block (2, blockSize);
        juce::MidiBuffer midi;

        if (load == idle)
        {
            processor.processBlock (source, midi);   // some sound first, then its tail dies

            source.clear();

            for (int n = 0; n < (int) (30.0 * sampleRate) / blockSize && ! processor.isIdle(); ++n)
            {
                block.clear();
                processor.processBlock (block, midi);
            }

            if (! processor.isIdle())
                state.SkipWithError ("the processor did not go idle");
        }

        int index = 0;
        double cpu = 0.0;

        for (auto _ : state)
        {
            for (int c = 0; c < 2; ++c)
                block.copyFrom (c, 0, source, c, (index % numSourceBlocks) * blockSize, blockSize);

            if (load == switching && index % blocksPerSwitch == 0)
                setTypes ((float) (int) ((index / blocksPerSwitch) % 2 == 0 ? ReverbType::Shimmer : ReverbType::Plate));
            ++index;

            const auto before = threadCpuSeconds();
            processor.processBlock (block, midi);
            cpu += threadCpuSeconds() - before;
            benchmark::DoNotOptimize (block.getReadPointer (0));
        }

        report (state, cpu, sampleRate);
    }
}

// The whole plug-in at its default state (four bands of Room), the worst case (every band
// switching between its two costliest engines), and idle (silence after the tails have died).
BENCHMARK (processorAtRate)
    ->Name ("processor/default_state")
    ->ArgsProduct ({ { 44100, 48000, 96000 }, { steady } })
    ->Unit (benchmark::kMicrosecond)
    ->MinTime (2.0);
BENCHMARK (processorAtRate)
    ->Name ("processor/all_switching")
    ->ArgsProduct ({ { 48000 }, { switching } })
    ->Unit (benchmark::kMicrosecond)
    ->MinTime (2.0);
BENCHMARK (processorAtRate)->Name ("processor/idle")->ArgsProduct ({ { 48000 }, { idle } })->Unit (benchmark::kMicrosecond)->MinTime (2.0);

// Each engine alone at 48 kHz.
BENCHMARK (engineAtRate)
    ->Name ("engine")
    ->ArgsProduct ({ { 0, 1, 2, 3, 4, 5, 6, 7, 8 }, { 48000 } })
    ->Unit (benchmark::kMicrosecond)
    ->MinTime (2.0);

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
