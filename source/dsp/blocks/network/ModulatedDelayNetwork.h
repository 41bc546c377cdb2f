#pragma once

#include "dsp/blocks/ProcessingChunk.h"
#include "dsp/blocks/SoftClip.h"
#include "dsp/blocks/delays/DelayGlide.h"
#include "dsp/blocks/delays/DelayLineBank.h"
#include "dsp/blocks/diffusion/StereoDiffuser.h"
#include "dsp/blocks/lanes/LineLanes.h"
#include "dsp/blocks/lanes/VectorClones.h"
#include "dsp/blocks/network/NetworkTuning.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace vlm
{
    /** Passes each line's damped values on unchanged; engines with an extra stage in the loop give
        their own (lane group, eight values) -> eight values. */
    struct NoLineInsert
    {
        lanes::Floats operator() (size_t, lanes::Floats s) const noexcept { return s; }
    };

    /** The feedback delay network shared by the network algorithms, as it runs: N modulated,
        cubic-read lines, a Householder mix with a rotation and polarity pattern, per-line damping and
        two-band decay, fed by an N-channel stereo diffuser. What the design and the settings make of
        the lines (their delays, depths and gains) is its NetworkTuning; this holds what moves from
        sample to sample (the lines, glides, oscillators and filter states) and the loop. Per-line
        values are kept eight lines side by side. */
    template <std::size_t N>
    class ModulatedDelayNetwork
    {
    public:
        static constexpr int numLines = (int) N;

        using Floats = lanes::Lines<lanes::Floats, N>;
        using Doubles = lanes::Lines<lanes::Doubles, N>;

        explicit ModulatedDelayNetwork (const NetworkDesign<N>& d) : tuning (d) {}

        void prepare (double sampleRate)
        {
            tuning.prepare (sampleRate);
            lines.setSizes (tuning.getLineLengths());
            oscillators = tuning.getStartingOscillators();
            jumpSamples = -1;

            const auto& design = tuning.getDesign();
            diffuser.prepare (sampleRate, design.diffuserSpanMs, design.diffuserSeed);

            reset();
            glides.target = tuning.getTargetDelays();
        }

        void reset()
        {
            lines.clear();
            diffuser.reset();
            lanes::fill (dampingState, 0.0f);
            lanes::fill (lowState, 0.0f);
            glides.restart();
        }

        /** The lines glide to the delays the new Size asks for. */
        void setSize (float newSize)
        {
            tuning.setSize (newSize);
            glides.target = tuning.getTargetDelays();
        }

        void setDecay (float newDecaySeconds) { tuning.setDecay (newDecaySeconds); }
        void setDamping (float damping) { tuning.setDamping (damping); }

        /** n <= processingChunk samples of mid = (L + R) / 2 and side = (L - R) / 2 through the
            network, writing its two output sums. Each line's feedback is damped, given its two-band
            decay gain and clipped. Defined for the engines' sizes in ModulatedDelayNetwork.cpp,
            where the loop is compiled for AVX2 as well. */
        void process (const float* mid, const float* side, int n, float* left, float* right) noexcept;

        /** The same with `insert` (lane group, eight values) -> eight values after each line's
            damping. Like processWith, it is inlined into its caller, which is compiled for AVX2
            as well (see VectorClones.h). */
        template <typename Insert>
        forcedinline void processInserting (const float* mid, const float* side, int n, float* left, float* right, Insert&& insert) noexcept
        {
            processWith (mid, side, n, left, right,
                         [this, &insert] (const Floats& y, float householder) VELMORA_LOOP
                         {
                const auto mixed = rotatedByThree (y);
                const auto a = tuning.getDampingCoefficient();
                const auto& sign = tuning.getSigns();
                const auto& lowBandCoefficient = tuning.getLowBandCoefficients();
                const auto& gainDirect = tuning.getGainsDirect();
                const auto& gainLow = tuning.getGainsLow();
                Floats v;

                for (size_t group = 0; group < v.size(); ++group)
                {
                    dampingState[group] = a * dampingState[group] + (1.0f - a) * ((mixed[group] - householder) * sign[group]);
                    const auto s = insert (group, dampingState[group]);

                    lowState[group] += (s - lowState[group]) * lowBandCoefficient[group];
                    v[group] = gainDirect[group] * s + gainLow[group] * lowState[group];
                }

                return v;
            });
        }

        /** The same with an engine's own line stage: `stage` (the N line reads y, the Householder
            term) returns the N values to write back; the safety clipper goes over them, and the
            diffuser's outputs are added. Reads, glides, modulation, the clipper, writes and the
            output sums stay the core's. The diffuser depends only on the input, so it runs over
            the whole piece first.

            The piece goes in runs as long as the shortest delay allows: a run's reads reach only
            samples written before it, so they are all taken first, and its writes go in after its
            feedback loop. The output sums and the Householder terms are taken eight samples at a
            time; every value is computed as a sample-by-sample loop computes it.

            A template is inlined into the plain function that calls it, whose AVX2 copy then holds
            the loop: compilers clone plain functions, not templates. */
        template <typename Stage>
        forcedinline void processWith (const float* mid, const float* side, int n, float* left, float* right, Stage&& stage) noexcept
        {
            jassert (n <= processingChunk);
            glides.startIfRestarted();

            typename StereoDiffuser<N>::Channels diff;
            diffuser.processBlock (mid, side, n, diff);

            for (int start = 0; start < n;)
            {
                const auto m = std::min (n - start, longestRun());

                // Glide, modulation and each line's delay, eight lines at a time. The oscillators
                // and glides run through the whole run in registers, the groups side by side so
                // that their chains overlap; a glide at rest stays where it is.
                const auto gliding = isGliding();
                auto oscillator = oscillators;
                auto glide = glides.current;
                const auto& depth = tuning.getDepths();
                const auto& maxDelay = tuning.getMaxDelays();

                for (int i = 0; i < m; ++i)
                {
                    for (size_t group = 0; group < N / lanes::width; ++group)
                    {
                        if (gliding)
                            glide[group] = decltype (glides)::stepped (glide[group], glides.target[group]);

                        const auto modulation = lanes::convert<lanes::Floats> (oscillator[group].next());
                        run.delays[(size_t) i][group] =
                            lanes::max (lanes::Floats {} + 1.0f, lanes::min (maxDelay[group], glide[group] + modulation * depth[group]));
                    }
                }

                oscillators = oscillator;
                glides.current = glide;

                lines.readRuns (run.delays.data(), m, run.readsByLine[0].data(), processingChunk);
                sumReads (m, left + start, right + start);
                readsBySample (m);

                for (int i = 0; i < m; ++i)
                    run.written[(size_t) i] = stage (run.reads[(size_t) i], run.householders[(size_t) i]);

                lanes::Ints beyond {};
                for (int i = 0; i < m; ++i)
                    beyond |= linesBeyondKnee (run.written[(size_t) i]);

                if (lanes::anyOf (beyond))
                    for (int i = 0; i < m; ++i)
                        clipWhereNeeded (run.written[(size_t) i]);

                writeRun (m, diff, start);
                start += m;
            }
        }

        /** The glides and oscillators after numSamples more samples, as processing moves them;
            what the lines hold is left alone. A running glide is followed step by step; the
            oscillators turn by numSamples steps at once (the same phase to within rounding). */
        void advance (int numSamples) noexcept
        {
            glides.startIfRestarted();

            if (numSamples <= 0)
                return;

            if (isGliding())
                for (int i = 0; i < numSamples; ++i)
                    glides.move();

            // Hosts keep their block size, so the turn for it is worked out once.
            if (numSamples != jumpSamples)
            {
                jumpSamples = numSamples;

                for (size_t j = 0; j < N; ++j)
                {
                    const auto step = oscillators[j / lanes::width].step[j % lanes::width];
                    lanes::set (jumpCos, j, std::cos (step * numSamples));
                    lanes::set (jumpSin, j, std::sin (step * numSamples));
                }
            }

            for (size_t group = 0; group < oscillators.size(); ++group)
                oscillators[group].turn (jumpCos[group], jumpSin[group]);
        }

        /** The lines' reads in the order the feedback takes them: line j is fed from line j + 3. */
        static Floats rotatedByThree (const Floats& y) noexcept
        {
            if constexpr (N == 8)
                return { lanes::shiftAcross<3> (y[0], y[0]) };
            else
                return { lanes::shiftAcross<3> (y[0], y[1]), lanes::shiftAcross<3> (y[1], y[0]) };
        }

        // What the setters computed, for the engines' tests and measurements.
        float getTargetDelay (int j) const { return lanes::get (glides.target, (size_t) j); }
        float getCurrentDelay (int j) const { return lanes::get (glides.current, (size_t) j); }
        const Floats& getLineSigns() const { return tuning.getSigns(); }
        float getGainDirect (int j) const { return lanes::get (tuning.getGainsDirect(), (size_t) j); }
        float getGainLow (int j) const { return lanes::get (tuning.getGainsLow(), (size_t) j); }

        /** Every line's direct decay gain: for an engine with a line stage of its own (Shimmer),
            whose lines decay with this gain alone. */
        const Floats& getGainsDirect() const noexcept { return tuning.getGainsDirect(); }
        float getDampingCoefficient() const { return tuning.getDampingCoefficient(); }
        float getSize() const { return tuning.getSize(); }
        int getLineLength (int j) const { return lines.getSize (j); }

    private:
        /** Set where a line value is beyond the safety clipper's knee (or not a number). */
        static lanes::Ints linesBeyondKnee (const Floats& v) noexcept
        {
            lanes::Ints beyond {};
            for (auto& group : v)
                beyond |= vlm::beyondKnee (group);

            return beyond;
        }

        /** The safety clipper over a set of line values; almost always none is beyond its knee. */
        static void clipWhereNeeded (Floats& v) noexcept
        {
            if (lanes::anyOf (linesBeyondKnee (v)))
                for (size_t j = 0; j < N; ++j)
                    lanes::set (v, j, softClip2 (lanes::get (v, j)));
        }

        /** One run's delays, reads, Householder terms and written values, sample by sample (each sample's lines
            side by side), and its reads and written values line by line. */
        struct Run
        {
            static_assert (processingChunk % lanes::width == 0, "runs are worked eight samples at a time");

            std::array<Floats, processingChunk> delays {}, reads {}, written {};
            std::array<float, processingChunk> householders {};   // 2 / N times the sum of the reads
            std::array<std::array<float, processingChunk>, N> readsByLine {}, writtenByLine {};
        };

        /** How many samples can be read before any is written: every read of a run must reach
            only samples written before the run. A Catmull-Rom read at delay d reaches back to
            d - 3 (whole part), and no delay goes below the smaller of its glide's ends less the
            modulation depth; one sample more is kept for rounding. */
        int longestRun() const noexcept
        {
            auto shortest = (float) processingChunk + 4.0f;

            for (size_t j = 0; j < N; ++j)
            {
                const auto low =
                    std::min (lanes::get (glides.current, j), lanes::get (glides.target, j)) - lanes::get (tuning.getDepths(), j);
                shortest = std::min (shortest, low);
            }

            return juce::jlimit (1, processingChunk, (int) std::floor (shortest) - 4);
        }

        /** The Householder terms and the two output sums of a run's reads, eight samples at a time, each
            sample's sums over the lines in order. */
        void sumReads (int m, float* sumsLeft, float* sumsRight) noexcept
        {
            for (int first = 0; first < m; first += (int) lanes::width)
            {
                lanes::Floats total {}, sumLeft {}, sumRight {};

                for (size_t j = 0; j < N; ++j)
                {
                    lanes::Floats x;
                    std::memcpy (&x, run.readsByLine[j].data() + first, sizeof (x));
                    total += x;
                    sumLeft += (j & 1) == 0 ? x : -x;
                    sumRight += (j & 2) == 0 ? x : -x;
                }

                const auto count = (size_t) std::min ((int) lanes::width, m - first);
                for (size_t r = 0; r < count; ++r)
                {
                    run.householders[(size_t) first + r] = (2.0f / (float) N) * total[r];
                    sumsLeft[(size_t) first + r] = sumLeft[r];
                    sumsRight[(size_t) first + r] = sumRight[r];
                }
            }
        }

        /** The run's reads turned from line by line to sample by sample, for the loop. */
        void readsBySample (int m) noexcept
        {
            for (int first = 0; first < m; first += (int) lanes::width)
                for (size_t group = 0; group < N / lanes::width; ++group)
                {
                    lanes::Floats byLine[lanes::width], bySample[lanes::width];
                    for (size_t k = 0; k < lanes::width; ++k)
                        std::memcpy (&byLine[k], run.readsByLine[group * lanes::width + k].data() + first, sizeof (byLine[k]));

                    lanes::transpose (byLine, bySample);

                    for (size_t r = 0; r < lanes::width; ++r)
                        run.reads[(size_t) first + r][group] = bySample[r];
                }
        }

        /** A run's written values line by line, each plus its diffuser channel, into the lines. */
        void writeRun (int m, const typename StereoDiffuser<N>::Channels& diff, int start) noexcept
        {
            for (int first = 0; first < m; first += (int) lanes::width)
                for (size_t group = 0; group < N / lanes::width; ++group)
                {
                    lanes::Floats bySample[lanes::width], byLine[lanes::width];
                    for (size_t r = 0; r < lanes::width; ++r)
                        bySample[r] = run.written[(size_t) first + r][group];

                    lanes::transpose (bySample, byLine);

                    for (size_t k = 0; k < lanes::width; ++k)
                        std::memcpy (run.writtenByLine[group * lanes::width + k].data() + first, &byLine[k], sizeof (byLine[k]));
                }

            for (size_t j = 0; j < N; ++j)
                for (size_t i = 0; i < (size_t) m; ++i)
                    run.writtenByLine[j][i] += diff[j][(size_t) start + i];

            lines.writeRuns (run.writtenByLine[0].data(), processingChunk, m);
        }

        bool isGliding() const noexcept
        {
            for (size_t j = 0; j < N; ++j)
                if (lanes::get (glides.current, j) != lanes::get (glides.target, j))
                    return true;

            return false;
        }

        NetworkTuning<N> tuning;

        DelayLineBank<N> lines;
        StereoDiffuser<N> diffuser;
        Run run;
        int jumpSamples = -1;

        DelayGlides<lanes::Floats, N / lanes::width> glides;
        typename NetworkTuning<N>::Oscillators oscillators;
        Floats dampingState {}, lowState {};
        Doubles jumpCos {}, jumpSin {};
    };

    template <>
    void ModulatedDelayNetwork<8>::process (const float*, const float*, int, float*, float*) noexcept;
    template <>
    void ModulatedDelayNetwork<16>::process (const float*, const float*, int, float*, float*) noexcept;
}
