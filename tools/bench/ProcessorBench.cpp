// velmora-bench: the real-time cost of the whole processor, per stereo sample frame.
//
// Each case processes 512-sample stereo blocks of noise at about -20 dBFS; the figures are
// ns per stereo frame (CPU time of the processing thread) and the real-time factor
// (seconds of audio processed per second of CPU).

#include "PluginProcessor.h"
#include "ThreadCpu.h"
#include "dsp/engines/ReverbEngineFactory.h"
#include "state/BandParameterSpecs.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace vlm;
using bench::threadCpuSeconds;

namespace
{
    constexpr int blockSize = 512;

    juce::AudioBuffer<float> noiseBlocks (int numBlocks, int samplesPerBlock = blockSize)
    {
        juce::AudioBuffer<float> noise (2, numBlocks * samplesPerBlock);
        juce::Random random (42);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < noise.getNumSamples(); ++i)
                noise.setSample (c, i, 0.3f * (random.nextFloat() - 0.5f));

        return noise;
    }

    /** Copies block `index` of `source`, counted round and round, into `block`. */
    void copySourceBlock (const juce::AudioBuffer<float>& source, int index, juce::AudioBuffer<float>& block)
    {
        const auto length = block.getNumSamples();
        const auto numSourceBlocks = source.getNumSamples() / length;

        for (int c = 0; c < 2; ++c)
            block.copyFrom (c, 0, source, c, (index % numSourceBlocks) * length, length);
    }

    /** Fills the counters from the CPU time spent on `frames` stereo frames at `sampleRate`. The
        steady cases time their whole loop, the copying of each block's input included (a few ns a
        frame): reading the thread's clock costs more than a block where it is a call into the
        system (Windows, and Wine above all) and ticks too coarsely there to time one block. */
    void report (benchmark::State& state, double cpuSeconds, double sampleRate, int samplesPerBlock = blockSize)
    {
        const auto frames = (double) state.iterations() * samplesPerBlock;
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
        const auto start = threadCpuSeconds();

        for (auto _ : state)
        {
            copySourceBlock (source, index++, block);
            juce::dsp::AudioBlock<float> view (block);
            engine->process (view);
            benchmark::DoNotOptimize (block.getReadPointer (0));
        }

        state.SetLabel (ReverbTypeInfo::names[state.range (0)]);
        report (state, threadCpuSeconds() - start, sampleRate);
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
        const auto start = threadCpuSeconds();

        for (auto _ : state)
        {
            copySourceBlock (source, index, block);

            if (load == switching && index % blocksPerSwitch == 0)
                setTypes ((float) (int) ((index / blocksPerSwitch) % 2 == 0 ? ReverbType::Shimmer : ReverbType::Plate));
            ++index;

            processor.processBlock (block, midi);
            benchmark::DoNotOptimize (block.getReadPointer (0));
        }

        report (state, threadCpuSeconds() - start, sampleRate);
    }

    /** A host's automation of the whole plug-in: every continuous parameter (gains, crossovers
        and each band's pre-delay, size, decay, damping, width and dry/wet) moves before every
        block, each along a slow sine of its own, and every 500 ms each band's algorithm, reverb
        switch and solo change. */
    class Automation
    {
    public:
        Automation (ReverbPluginAudioProcessor& p, double rate, int blockLength) :
            processor (p), sampleRate (rate), samplesPerBlock (blockLength)
        {
            for (const auto* id : { ParamIDs::crossoverFreq1, ParamIDs::crossoverFreq2, ParamIDs::crossoverFreq3,
                                    ParamIDs::masterInputGainDb, ParamIDs::masterOutputGainDb })
                continuous.push_back (parameter (id));

            for (int b = 0; b < 4; ++b)
            {
                for (const auto& spec : bandParameterSpecs)
                    if (spec.kind == BandParameterSpec::Kind::number)
                        continuous.push_back (parameter (ParamIDs::band (b, spec.suffix)));

                types[(size_t) b] = parameter (ParamIDs::band (b, ParamIDs::reverbType));
                switches[(size_t) b] = parameter (ParamIDs::band (b, ParamIDs::enabled));
                solos[(size_t) b] = parameter (ParamIDs::band (b, ParamIDs::solo));
            }
        }

        /** Moves the parameters as they stand before block `blockIndex`. */
        void before (int blockIndex)
        {
            // Parameter k sweeps 10 % to 90 % of its travel once in 2 + 0.37 k seconds; the gains
            // stay within a few dB of unity so the level, and the work, stays typical.
            const auto seconds = blockIndex * samplesPerBlock / sampleRate;

            for (size_t k = 0; k < continuous.size(); ++k)
            {
                const auto period = 2.0 + 0.37 * (double) k;
                auto v = 0.5f + 0.4f * (float) std::sin (juce::MathConstants<double>::twoPi * seconds / period + (double) k);

                if (k == 3 || k == 4)
                    v = 0.5f + 0.05f * (v - 0.5f);

                continuous[k]->setValueNotifyingHost (v);
            }

            const auto blocksPerChange = (int) (0.5 * sampleRate) / samplesPerBlock;

            if (blockIndex % blocksPerChange == 0)
                changeSwitches (blockIndex / blocksPerChange);
        }

    private:
        juce::RangedAudioParameter* parameter (const juce::String& id)
        {
            auto* p = processor.apvts.getParameter (id);
            jassert (p != nullptr);
            return p;
        }

        void changeSwitches (int change)
        {
            for (int b = 0; b < 4; ++b)
            {
                types[(size_t) b]->setValueNotifyingHost ((float) ((change + 2 * b) % 9) / 8.0f);
                switches[(size_t) b]->setValueNotifyingHost ((change + b) % 4 == 0 ? 0.0f : 1.0f);
                solos[(size_t) b]->setValueNotifyingHost (change % 3 == 0 && b == change % 4 ? 1.0f : 0.0f);
            }
        }

        ReverbPluginAudioProcessor& processor;
        const double sampleRate;
        const int samplesPerBlock;
        std::vector<juce::RangedAudioParameter*> continuous;
        std::array<juce::RangedAudioParameter*, 4> types {}, switches {}, solos {};
    };

    /** The 99.9th percentile and the worst block's thread CPU time as a share of the block's
        duration, where a late block shows. */
    void reportLateBlocks (benchmark::State& state, std::vector<double>& blockSeconds, double budget)
    {
        if (blockSeconds.empty())
            return;

        auto p999 = blockSeconds.begin() + (std::ptrdiff_t) ((double) (blockSeconds.size() - 1) * 0.999);
        std::nth_element (blockSeconds.begin(), p999, blockSeconds.end());
        state.counters["p999_of_budget_pct"] = 100.0 * *p999 / budget;
        state.counters["worst_of_budget_pct"] = 100.0 * *std::max_element (blockSeconds.begin(), blockSeconds.end()) / budget;
    }

    /** The whole plug-in under a host's automation (Automation), in blocks of state.range (0)
        samples at 48 kHz. Besides the mean cost it reports the late blocks (reportLateBlocks). */
    void processorAutomated (benchmark::State& state)
    {
        constexpr double sampleRate = 48000.0;
        const auto samplesPerBlock = (int) state.range (0);

        ReverbPluginAudioProcessor processor;
        processor.setRateAndBufferSizeDetails (sampleRate, samplesPerBlock);
        processor.prepareToPlay (sampleRate, samplesPerBlock);
        Automation automation (processor, sampleRate, samplesPerBlock);

        constexpr int numSourceBlocks = 256;
        const auto source = noiseBlocks (numSourceBlocks, samplesPerBlock);
        juce::AudioBuffer<float> block (2, samplesPerBlock);
        juce::MidiBuffer midi;
        std::vector<double> blockSeconds;
        blockSeconds.reserve (1 << 20);
        int index = 0;
        double cpu = 0.0;

        for (auto _ : state)
        {
            copySourceBlock (source, index, block);
            automation.before (index++);

            const auto before = threadCpuSeconds();
            processor.processBlock (block, midi);
            const auto spent = threadCpuSeconds() - before;
            cpu += spent;
            blockSeconds.push_back (spent);
            benchmark::DoNotOptimize (block.getReadPointer (0));
        }

        report (state, cpu, sampleRate, samplesPerBlock);
        reportLateBlocks (state, blockSeconds, samplesPerBlock / sampleRate);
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
BENCHMARK (processorAutomated)->Name ("processor/automated")->Arg (512)->Arg (64)->Unit (benchmark::kMicrosecond)->MinTime (2.0);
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

    // The library takes its own options (--help prints them); anything else is named and refused.
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 2;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
