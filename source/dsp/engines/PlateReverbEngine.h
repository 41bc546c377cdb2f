#pragma once

#include "dsp/blocks/Oscillators.h"
#include "dsp/blocks/ProcessingChunk.h"
#include "dsp/blocks/delays/DelayGlide.h"
#include "dsp/blocks/delays/MirroredRing.h"
#include "dsp/blocks/diffusion/DiffuserAllpass.h"
#include "dsp/blocks/diffusion/StereoDiffuser.h"
#include "dsp/blocks/filters/Biquad.h"
#include "dsp/blocks/filters/OnePole.h"
#include "dsp/blocks/filters/PresenceFilter.h"
#include "dsp/engines/IReverbEngine.h"

namespace vlm
{
    /** A plate: a figure-of-eight tank of two halves (two all-passes and a long delay each), each
        half's damped, DC-blocked output feeding the other; the output is taken from taps inside both
        tank delays. Slow oscillators move one all-pass and one tank read in each half. */
    class PlateReverbEngine : public IReverbEngine
    {
    public:
        PlateReverbEngine();

        void prepare (const juce::dsp::ProcessSpec& spec) override;
        void reset() override;
        void process (juce::dsp::AudioBlock<float>& block) override;
        void setSize (float size) override;
        void setDecay (float decaySeconds) override;
        void setDamping (float damping) override;
        ReverbType getType() const override { return ReverbType::Plate; }
        bool canSkipSilence() const noexcept override { return true; }
        void skipSilence (int numSamples) noexcept override;

        float getTargetDelay (int tank) const noexcept { return glides.target[(size_t) tank]; }
        float getCurrentDelay (int tank) const noexcept { return glides.current[(size_t) tank]; }
        float getGain (int tank) const noexcept { return gains[(size_t) tank]; }
        float getDampingCoefficient() const noexcept { return dampingCoefficient; }

        static constexpr size_t numTaps = 10;   // reads from the tank delays: four feed the tanks, six the outputs

    private:
        struct Tank
        {
            DiffuserAllpass first, second;   // AP1 and AP2, or AP3 and AP4
            MirroredRing delay;
            int length = 8;   // the longest read is length - 3
            SineRotator<> oscillator;
            float nominalSamples = 0.0f, firstDelaySamples = 0.0f, firstModulationSamples = 0.0f;
            float readModulationSamples = 0.0f, allpassSeconds = 0.0f;
            float damped = 0.0f;
            DcBlocker<double> dcBlocker;   // 15 Hz, on the damped signal in double
        };

        void updateGains();

        /** The block through the plate, a piece of at most processingChunk samples at a time; in
            place (outLeft may be left), outRight null for a one-channel block. Each piece's input
            filters, oscillators and glides run (startPiece) beside the presence lift of the piece
            before, then its tanks (runPiece). Every value is the one a sample-by-sample loop gives.
            Compiled for AVX2 as well (see VectorClones.h), the stages inlined into it. */
        void processBlock (const float* left, const float* right, float* outLeft, float* outRight, int numSamples) noexcept;

        /** What depends only on the input or on time, over a piece of n samples: the input filters
            into run.mids and run.sides, the oscillators and glides of the tank reads into
            run.modulation, run.glided and run.h. startSample is one sample of it, with the filters,
            oscillators and glides held apart in a Starting (beginStarting, then endStarting hands
            them back), for loops that keep them in registers. */
        forcedinline void startPiece (const float* left, const float* right, int n) noexcept;

        struct Starting
        {
            Biquad::Running mid, side;
            std::array<SineRotator<>, 2> oscillators;
            std::array<float, 2> glides, targets, readModulationSamples;
        };

        forcedinline Starting beginStarting() const noexcept;
        forcedinline void startSample (Starting& starting, const float* left, const float* right, size_t i) noexcept;
        forcedinline void endStarting (const Starting& starting) noexcept;

        /** A started piece of n samples through the diffuser, the tanks and the output all-passes
            into wetLeft and wetRight, before the presence lift. The tanks go in runs (longestRun,
            told the glides where the piece starts) whose reads are all taken before the run's
            writes, their stages one after another over the run, eight samples at a time where they
            can. */
        forcedinline void runPiece (int n, std::array<float, 2> glidesAtStart, float* wetLeft, float* wetRight) noexcept;

        // The stages of runPiece, in order, each forced inline into it. A run is the m samples from
        // the piece's sample `start` on.
        using Halves = std::array<std::array<float, processingChunk>, 2>;   // a piece's values for half A and half B

        /** The piece's input through the diffuser, summed into what each half takes from it. */
        forcedinline Halves diffuseInput (int n) noexcept;

        /** The run's reads of taps first .. last - 1 (readTapInline). */
        forcedinline void readTaps (size_t first, size_t last, int start, int m, int ahead) noexcept;

        /** Each half's feeding tap damped, DC-blocked, given its decay gain and clipped, then added
            across to what the input gives the other half: the run's tank inputs. */
        forcedinline void crossFeed (const Halves& fromInput, int start, int m) noexcept;

        /** Half t's two all-passes over its run of tank input, then into its tank delay. The run is
            no longer than the first all-pass's shortest delay (longestRun), so its reads, eight at a
            time, reach only samples written before the run; the second limits its own runs. */
        forcedinline void runHalf (size_t t, int start, int m) noexcept;

        /** The run's output samples: each output's taps, weighted and summed. */
        forcedinline void mixOutputs (int start, int m, float* wetLeft, float* wetRight) noexcept;

        /** Moves the tank delays' glides and oscillators on by one sample, as startPiece does for
            each sample; returns the oscillators' values. */
        std::array<float, 2> moveTanks() noexcept;

        /** How many samples the tank taps can be read for at once, from a run's start where the
            glides are at `current`: the taps that feed the tanks must reach only samples written
            before the run, and the output taps, read after the run is written, only samples
            written before theirs. The reads of the first all-passes must reach back past the run
            too. */
        forcedinline int longestRun (std::array<float, 2> current) const noexcept;

        /** Tap k's reads for the m samples of the run from the piece's sample `start` on, eight at a
            time, `ahead` writes further on; its delay is its share of the tank's read delay h. It
            is inlined into processBlock, which is compiled for AVX2 as well (see VectorClones.h). */
        forcedinline void readTapInline (size_t k, int start, int m, int ahead) noexcept;

        Biquad midLowPass, sideLowPass;
        StereoDiffuser<8> diffuser;
        std::array<Tank, 2> tanks;
        std::array<DiffuserAllpass, 4> outputAllpasses;   // left pair, right pair
        PresenceFilter presence;

        std::vector<float> tankStorage;

        /** The piece's values sample by sample: the filtered input, the glides, the oscillators and
            the tank read delays h (with room for the eight-at-a-time reads past the piece's end);
            then one run's taps' reads and what goes into the tanks. */
        struct Run
        {
            std::array<float, processingChunk> mids {}, sides {};
            std::array<std::array<float, processingChunk + lanes::width>, 2> glided {}, modulation {}, h {};
            std::array<std::array<float, processingChunk>, 2> tankInput {};
            std::array<std::array<float, processingChunk>, numTaps> taps {};
        };
        Run run;

        DelayGlides<float, 2> glides;   // the tank delays' reads, in samples
        std::array<float, 2> gains {};
        int firstAllpassRun = 1;   // the longest run the first all-passes' reads allow
        float size = 0.5f, decaySeconds = 1.5f;
        float dampingCoefficient = 0.3f;   // the tanks' one-pole low-pass: y = a y + (1 - a) x
        double sampleRate = 44100.0;
    };
}
