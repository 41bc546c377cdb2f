#include "dsp/engines/PlateReverbEngine.h"

#include "dsp/blocks/ClampSetting.h"
#include "dsp/blocks/Decay.h"
#include "dsp/blocks/Milliseconds.h"
#include "dsp/blocks/ProcessingChunk.h"
#include "dsp/blocks/SoftClip.h"
#include "dsp/blocks/filters/Damping.h"
#include "dsp/blocks/filters/Nyquist.h"
#include "dsp/blocks/lanes/VectorClones.h"

#include <cstring>
#include <limits>
#include <utility>

namespace vlm
{
    namespace
    {
        /** One half of the figure of eight: two all-passes (the first modulated) and a long delay,
            read at a wobbling share of its length. */
        struct TankDesign
        {
            float nominalMs;
            float firstMs, firstMaxMs, firstG, firstModulationMs;
            float secondMs, secondMaxMs, secondG;
            float readModulationMs;
            double oscillatorHz;
            float oscillatorPhase;
        };

        struct AllpassDesign
        {
            float ms, maxMs, g;
        };

        enum class Output
        {
            left,
            right
        };

        /** A read from a tank delay at a share of its half's read delay h, and where it sounds. */
        struct Tap
        {
            size_t tank;
            float share;
            Output output;
            float gain;
        };

        struct PlateDesign
        {
            std::array<TankDesign, 2> tanks;                // half A (AP1, AP2) and half B (AP3, AP4)
            std::array<AllpassDesign, 4> outputAllpasses;   // OL1, OL2 (left), OR1, OR2 (right)

            // The first four feed the tanks, each half's read and its inner tap, and sound in the
            // outputs as well; the other six only make the outputs and are read after the tanks are
            // written. Each output sums its taps in this order.
            std::array<Tap, PlateReverbEngine::numTaps> taps;

            // What the diffuser's eight channels give each half: their sum with these polarities, at
            // this level.
            std::array<std::array<float, 8>, 2> inputSigns;
            float inputLevel;

            float inputCornerHz;   // the input's low-pass
            float diffuserSpanMs;
            unsigned diffuserSeed;
            float sizeLow, sizeHigh;   // Size 0 and 1 scale the tank delays by these; sizeHigh is also their headroom
            double spareMs;            // and the tanks' room beyond it, with spareSamples
            int spareSamples;
            double dcCornerHz;   // the tanks' DC blockers
            float dampingMaxHz, dampingMinHz;
            float presenceHz, presenceQ, presenceGainDb;   // the output's gentle lift
        };

        constexpr PlateDesign plate {
            .tanks = { {
                { .nominalMs = 70.1f,
                  .firstMs = 21.7f,
                  .firstMaxMs = 32.0f,
                  .firstG = 0.6f,
                  .firstModulationMs = 0.07f,
                  .secondMs = 12.3f,
                  .secondMaxMs = 20.0f,
                  .secondG = 0.5f,
                  .readModulationMs = 0.31f,
                  .oscillatorHz = 0.17,
                  .oscillatorPhase = 0.0f },
                { .nominalMs = 89.3f,
                  .firstMs = 27.3f,
                  .firstMaxMs = 32.0f,
                  .firstG = 0.6f,
                  .firstModulationMs = 0.07f,
                  .secondMs = 16.9f,
                  .secondMaxMs = 20.0f,
                  .secondG = 0.5f,
                  .readModulationMs = 0.37f,
                  .oscillatorHz = 0.23,
                  .oscillatorPhase = 1.7f },
            } },
            .outputAllpasses = { {
                { .ms = 4.7f, .maxMs = 7.0f, .g = 0.5f },
                { .ms = 2.9f, .maxMs = 7.0f, .g = 0.5f },
                { .ms = 5.3f, .maxMs = 7.0f, .g = 0.5f },
                { .ms = 3.3f, .maxMs = 7.0f, .g = 0.5f },
            } },
            .taps = { {
                { .tank = 0, .share = 1.0f, .output = Output::left, .gain = 0.75f },
                { .tank = 1, .share = 1.0f, .output = Output::right, .gain = 0.75f },
                { .tank = 0, .share = 0.37f, .output = Output::left, .gain = 0.45f },
                { .tank = 1, .share = 0.37f, .output = Output::right, .gain = 0.45f },
                { .tank = 1, .share = 0.23f, .output = Output::left, .gain = -0.3f },
                { .tank = 0, .share = 0.73f, .output = Output::left, .gain = 0.25f },
                { .tank = 1, .share = 0.61f, .output = Output::left, .gain = -0.25f },
                { .tank = 0, .share = 0.29f, .output = Output::right, .gain = -0.3f },
                { .tank = 1, .share = 0.79f, .output = Output::right, .gain = 0.25f },
                { .tank = 0, .share = 0.67f, .output = Output::right, .gain = -0.25f },
            } },
            .inputSigns = { {
                { 1, -1, 1, -1, 1, -1, 1, -1 },
                { 1, 1, -1, -1, 1, 1, -1, -1 },
            } },
            .inputLevel = 0.5f,
            .inputCornerHz = 9000.0f,
            .diffuserSpanMs = 2.7f,
            .diffuserSeed = 7307u,
            .sizeLow = 0.65f,
            .sizeHigh = 1.3f,
            .spareMs = 2.0,
            .spareSamples = 20,
            .dcCornerHz = 15.0,
            .dampingMaxHz = 17000.0f,
            .dampingMinHz = 900.0f,
            .presenceHz = 4500.0f,
            .presenceQ = 0.6f,
            .presenceGainDb = 0.8f,
        };

        constexpr size_t feedingTaps = 4;

        /** The smallest share among the taps from `first` to `last` - 1: the reads nearest the
            writes, which limit how far ahead a run may read. */
        constexpr float shortestShare (size_t first, size_t last)
        {
            auto shortest = plate.taps[first].share;
            for (auto k = first + 1; k < last; ++k)
                shortest = std::min (shortest, plate.taps[k].share);
            return shortest;
        }

        constexpr float shortestFeedingShare = shortestShare (0, feedingTaps);
        constexpr float shortestOutputShare = shortestShare (feedingTaps, PlateReverbEngine::numTaps);

        /** Each output sums half the taps. */
        constexpr size_t tapsPerOutput = PlateReverbEngine::numTaps / 2;

        constexpr size_t tapsSoundingIn (Output output)
        {
            size_t count = 0;
            for (const auto& tap : plate.taps)
                count += tap.output == output ? 1 : 0;
            return count;
        }

        static_assert (tapsSoundingIn (Output::left) == tapsPerOutput && tapsSoundingIn (Output::right) == tapsPerOutput);

        /** The taps an output sums, in order. */
        template <Output output>
        constexpr auto tapsOf = []
        {
            std::array<size_t, tapsPerOutput> list {};
            size_t count = 0;
            for (size_t k = 0; k < PlateReverbEngine::numTaps; ++k)
                if (plate.taps[k].output == output)
                    list[count++] = k;
            return list;
        }();

        /** An output's sample i: its taps' reads times their gains, summed in the taps' order. */
        template <Output output, size_t... j>
        forcedinline float outputSum (const std::array<std::array<float, processingChunk>, PlateReverbEngine::numTaps>& reads, size_t i,
                                      std::index_sequence<0, j...>) noexcept
        {
            constexpr auto& list = tapsOf<output>;
            auto sum = plate.taps[list[0]].gain * reads[list[0]][i];
            ((sum += plate.taps[list[j]].gain * reads[list[j]][i]), ...);
            return sum;
        }

        /** What the diffuser's eight channels d give a half: their sum with its polarities, at the
            input level. */
        template <size_t half, size_t... k>
        forcedinline float tankInput (const std::array<float, 8>& d, std::index_sequence<0, k...>) noexcept
        {
            auto sum = plate.inputSigns[half][0] * d[0];
            ((sum += plate.inputSigns[half][k] * d[k]), ...);
            return plate.inputLevel * sum;
        }

        void prepareAllpass (DiffuserAllpass& allpass, double sampleRate, float ms, float maxMs, float g)
        {
            allpass.line.setMaximumDelayInSamples ((int) msToSamples (maxMs, sampleRate) + 4);
            allpass.g = g;
            allpass.line.setDelay ((float) msToSamples (ms, sampleRate));
        }
    }

    PlateReverbEngine::PlateReverbEngine()
    {
        midLowPass.coefficients = sideLowPass.coefficients =
            juce::dsp::IIR::Coefficients<float>::makeLowPass (44100.0, plate.inputCornerHz);
    }

    void PlateReverbEngine::prepare (const juce::dsp::ProcessSpec& spec)
    {
        sampleRate = spec.sampleRate;
        const auto perMs = samplesPerMs (sampleRate);

        // A Butterworth low-pass; its corner stays below Nyquist at low rates, where 9 kHz would make
        // the bilinear design unstable.
        midLowPass.coefficients = sideLowPass.coefficients =
            juce::dsp::IIR::Coefficients<float>::makeLowPass (sampleRate, belowNyquist (plate.inputCornerHz, sampleRate));
        const juce::dsp::ProcessSpec mono { sampleRate, spec.maximumBlockSize, 1 };
        midLowPass.prepare (mono);
        sideLowPass.prepare (mono);

        diffuser.prepare (sampleRate, plate.diffuserSpanMs, plate.diffuserSeed);

        for (size_t t = 0; t < 2; ++t)
        {
            const auto& design = plate.tanks[t];
            auto& tank = tanks[t];

            prepareAllpass (tank.first, sampleRate, design.firstMs, design.firstMaxMs, design.firstG);
            prepareAllpass (tank.second, sampleRate, design.secondMs, design.secondMaxMs, design.secondG);
            tank.firstDelaySamples = (float) (design.firstMs * perMs);
            tank.firstModulationSamples = (float) (design.firstModulationMs * perMs);
            tank.readModulationSamples = (float) (design.readModulationMs * perMs);
            tank.allpassSeconds = msToSeconds (design.firstMs + design.secondMs);
            tank.oscillator.prepare (design.oscillatorHz, sampleRate, design.oscillatorPhase);

            tank.dcBlocker.setCorner (plate.dcCornerHz, sampleRate);
            tank.nominalSamples = (float) (design.nominalMs * perMs);
            tank.length = std::max (8, (int) std::floor (msToSeconds (plate.spareMs) * sampleRate + plate.sizeHigh * tank.nominalSamples)
                                           + plate.spareSamples);
        }

        // A run's reads from the modulated first all-passes must reach back past the run: no longer
        // than the whole part of their shortest delay (with a sample to spare for the
        // oscillators' rounding).
        firstAllpassRun = processingChunk;
        for (const auto& tank : tanks)
            firstAllpassRun =
                std::min (firstAllpassRun, (int) std::floor (tank.firstDelaySamples - 1.5f * tank.firstModulationSamples) - 1);
        firstAllpassRun = std::max (1, firstAllpassRun);

        // The rings are powers of two, as the networks' lines are: a read within two samples of
        // the write takes its newest point from the ring's oldest sample.
        const auto firstStorage = (size_t) MirroredRing::storageFor (tanks[0].length);
        tankStorage.assign (firstStorage + (size_t) MirroredRing::storageFor (tanks[1].length), 0.0f);
        tanks[0].delay.place (tankStorage.data(), tanks[0].length);
        tanks[1].delay.place (tankStorage.data() + firstStorage, tanks[1].length);

        for (size_t i = 0; i < outputAllpasses.size(); ++i)
        {
            const auto& design = plate.outputAllpasses[i];
            prepareAllpass (outputAllpasses[i], sampleRate, design.ms, design.maxMs, design.g);
        }

        // A gentle presence lift, kept below Nyquist at the lowest rates for the same reason.
        presence.prepare (sampleRate, belowNyquist (plate.presenceHz, sampleRate), plate.presenceQ, plate.presenceGainDb);

        reset();
        setSize (size);
        setDecay (decaySeconds);
    }

    void PlateReverbEngine::reset()
    {
        midLowPass.reset();
        sideLowPass.reset();
        diffuser.reset();
        std::fill (tankStorage.begin(), tankStorage.end(), 0.0f);

        for (auto& tank : tanks)
        {
            tank.first.reset();
            tank.second.reset();
            tank.delay.restart();
            tank.damped = 0.0f;
            tank.dcBlocker.reset();
        }

        for (auto& allpass : outputAllpasses)
            allpass.reset();

        presence.reset();
        glides.restart();
    }

    std::array<float, 2> PlateReverbEngine::moveTanks() noexcept
    {
        glides.move();
        return { (float) tanks[0].oscillator.next(), (float) tanks[1].oscillator.next() };
    }

    void PlateReverbEngine::skipSilence (int numSamples) noexcept
    {
        glides.startIfRestarted();

        for (int i = 0; i < numSamples; ++i)
            moveTanks();
    }

    void PlateReverbEngine::setSize (float newSize)
    {
        size = clampSetting (newSize, 0.0f, 1.0f);
        const auto scale = plate.sizeLow + (plate.sizeHigh - plate.sizeLow) * size;

        for (size_t t = 0; t < 2; ++t)
            glides.target[t] = scale * tanks[t].nominalSamples;

        updateGains();
    }

    void PlateReverbEngine::setDecay (float newDecaySeconds)
    {
        decaySeconds = clampDecay (newDecaySeconds);
        updateGains();
    }

    void PlateReverbEngine::setDamping (float damping)
    {
        dampingCoefficient = vlm::dampingCoefficient (damping, plate.dampingMaxHz, plate.dampingMinHz, sampleRate);
    }

    void PlateReverbEngine::updateGains()
    {
        // One pass round a half is its two all-passes plus its tank delay.
        for (size_t t = 0; t < 2; ++t)
            gains[t] = gainForT60 ((double) tanks[t].allpassSeconds * sampleRate + glides.target[t], decaySeconds, sampleRate);
    }

    forcedinline int PlateReverbEngine::longestRun (std::array<float, 2> current) const noexcept
    {
        auto lowest = std::numeric_limits<float>::max();

        for (size_t t = 0; t < 2; ++t)
            lowest = std::min (lowest, std::min (current[t], glides.target[t]) - tanks[t].readModulationSamples);

        // A read reaches the sample `whole part of its delay - 3` on; one sample more is kept for
        // rounding.
        if (shortestOutputShare * lowest < 5.0f)
            return 1;

        return juce::jlimit (1, std::min (processingChunk, firstAllpassRun), (int) std::floor (shortestFeedingShare * lowest) - 4);
    }

    void PlateReverbEngine::readTapInline (size_t k, int start, int m, int ahead) noexcept
    {
        const auto& tap = plate.taps[k];
        const auto& tank = tanks[tap.tank];
        const auto longest = (float) tank.length - 3.0f;

        for (int first = 0; first < m; first += (int) lanes::width)
        {
            lanes::Floats h;
            std::memcpy (&h, run.h[tap.tank].data() + start + first, sizeof (h));

            const auto limited = lanes::limit (lanes::Floats {} + 1.0f, lanes::Floats {} + longest, tap.share * h);

            const auto places = tank.delay.locate (limited, first + ahead);
            const auto y = tank.delay.read (places, MirroredRing::inARow (places));
            std::memcpy (run.taps[k].data() + first, &y, sizeof (y));
        }
    }

    PlateReverbEngine::Starting PlateReverbEngine::beginStarting() const noexcept
    {
        return { .mid = midLowPass.start(),
                 .side = sideLowPass.start(),
                 .oscillators = { tanks[0].oscillator, tanks[1].oscillator },
                 .glides = glides.current,
                 .targets = glides.target,
                 .readModulationSamples = { tanks[0].readModulationSamples, tanks[1].readModulationSamples } };
    }

    void PlateReverbEngine::startSample (Starting& starting, const float* l, const float* r, size_t i) noexcept
    {
        run.mids[i] = starting.mid.processSample (0.5f * (l[i] + r[i]));
        run.sides[i] = starting.side.processSample (0.5f * (l[i] - r[i]));

        for (size_t t = 0; t < 2; ++t)
        {
            auto& glide = starting.glides[t];
            glide = decltype (glides)::stepped (glide, starting.targets[t]);
            const auto modulation = (float) starting.oscillators[t].next();
            run.glided[t][i] = glide;
            run.modulation[t][i] = modulation;
            run.h[t][i] = glide + starting.readModulationSamples[t] * modulation;
        }
    }

    void PlateReverbEngine::endStarting (const Starting& starting) noexcept
    {
        midLowPass.finish (starting.mid);
        sideLowPass.finish (starting.side);
        tanks[0].oscillator = starting.oscillators[0];
        tanks[1].oscillator = starting.oscillators[1];
        glides.current = starting.glides;
    }

    void PlateReverbEngine::startPiece (const float* l, const float* r, int n) noexcept
    {
        auto starting = beginStarting();

        for (size_t i = 0; i < (size_t) n; ++i)
            startSample (starting, l, r, i);

        endStarting (starting);
    }

    PlateReverbEngine::Halves PlateReverbEngine::diffuseInput (int n) noexcept
    {
        StereoDiffuser<8>::Channels diffused;
        diffuser.processBlock (run.mids.data(), run.sides.data(), n, diffused);

        Halves fromInput;
        for (size_t i = 0; i < (size_t) n; ++i)
        {
            std::array<float, 8> d;
            for (size_t k = 0; k < 8; ++k)
                d[k] = diffused[k][i];

            fromInput[0][i] = tankInput<0> (d, std::make_index_sequence<8>());
            fromInput[1][i] = tankInput<1> (d, std::make_index_sequence<8>());
        }

        return fromInput;
    }

    void PlateReverbEngine::readTaps (size_t first, size_t last, int start, int m, int ahead) noexcept
    {
        for (auto k = first; k < last; ++k)
            readTapInline (k, start, m, ahead);
    }

    void PlateReverbEngine::crossFeed (const Halves& fromInput, int start, int m) noexcept
    {
        const auto a = dampingCoefficient;
        auto dampedA = tanks[0].damped, dampedB = tanks[1].damped;
        auto blockerA = tanks[0].dcBlocker, blockerB = tanks[1].dcBlocker;

        Halves blocked;

        for (size_t i = 0; i < (size_t) m; ++i)
        {
            dampedA = (1.0f - a) * run.taps[0][i] + a * dampedA;
            dampedB = (1.0f - a) * run.taps[1][i] + a * dampedB;
            blocked[0][i] = (float) blockerA.process ((double) dampedA);
            blocked[1][i] = (float) blockerB.process ((double) dampedB);
        }

        tanks[0].damped = dampedA;
        tanks[1].damped = dampedB;
        tanks[0].dcBlocker = blockerA;
        tanks[1].dcBlocker = blockerB;

        addSoftClip2Run (blocked[1].data(), gains[0], fromInput[0].data() + start, run.tankInput[0].data(), m);
        addSoftClip2Run (blocked[0].data(), gains[1], fromInput[1].data() + start, run.tankInput[1].data(), m);
    }

    void PlateReverbEngine::runHalf (size_t t, int start, int m) noexcept
    {
        auto& tank = tanks[t];
        auto* x = run.tankInput[t].data();
        const auto* modulation = run.modulation[t].data() + start;
        const auto g = tank.first.g;
        std::array<float, processingChunk> written;

        for (int first = 0; first < m; first += (int) lanes::width)
        {
            lanes::Floats input, wobble;
            std::memcpy (&input, x + first, sizeof (input));
            std::memcpy (&wobble, modulation + first, sizeof (wobble));

            const auto delays = lanes::max (lanes::Floats {}, tank.firstDelaySamples + tank.firstModulationSamples * wobble);
            const auto y = tank.first.line.readAhead (delays, first) - g * input;
            const auto w = input + g * y;
            std::memcpy (written.data() + first, &w, sizeof (w));
            std::memcpy (x + first, &y, sizeof (y));
        }

        tank.first.line.push (written.data(), m);
        tank.first.line.setDelay (std::max (0.0f, tank.firstDelaySamples + tank.firstModulationSamples * modulation[m - 1]));
        tank.second.processBlock (x, m);
        tank.delay.write (x, m);
    }

    void PlateReverbEngine::mixOutputs (int start, int m, float* wetLeft, float* wetRight) noexcept
    {
        constexpr auto eachOutputsTaps = std::make_index_sequence<tapsPerOutput>();

        for (size_t i = 0; i < (size_t) m; ++i)
        {
            wetLeft[(size_t) start + i] = outputSum<Output::left> (run.taps, i, eachOutputsTaps);
            wetRight[(size_t) start + i] = outputSum<Output::right> (run.taps, i, eachOutputsTaps);
        }
    }

    void PlateReverbEngine::runPiece (int n, std::array<float, 2> glidesAtStart, float* wetLeft, float* wetRight) noexcept
    {
        const auto fromInput = diffuseInput (n);

        for (int start = 0; start < n;)
        {
            // The run's length depends on the glides where it starts.
            const auto glidesAtRun =
                start == 0 ? glidesAtStart : std::array<float, 2> { run.glided[0][(size_t) start - 1], run.glided[1][(size_t) start - 1] };
            const auto m = std::min (n - start, longestRun (glidesAtRun));

            // The feeding taps are read before the run's writes, the output taps each after its own
            // sample's write.
            readTaps (0, feedingTaps, start, m, 0);
            crossFeed (fromInput, start, m);
            for (size_t t = 0; t < tanks.size(); ++t)
                runHalf (t, start, m);
            readTaps (feedingTaps, numTaps, start, m, 1 - m);
            mixOutputs (start, m, wetLeft, wetRight);

            start += m;
        }

        // The output all-passes over the piece.
        outputAllpasses[0].processBlock (wetLeft, n);
        outputAllpasses[1].processBlock (wetLeft, n);
        outputAllpasses[2].processBlock (wetRight, n);
        outputAllpasses[3].processBlock (wetRight, n);
    }

    void PlateReverbEngine::processBlock (const float* left, const float* right, float* outLeft, float* outRight,
                                          int numSamples) noexcept
    {
        vectorClones::run ([this, left, right, outLeft, outRight, numSamples] () VELMORA_LOOP
        {
            if (numSamples <= 0)
                return;

            glides.startIfRestarted();

            auto n = std::min (processingChunk, numSamples);
            auto glidesAtStart = glides.current;
            startPiece (left, right, n);

            for (int start = 0; start < numSamples; start += processingChunk)
            {
                std::array<float, processingChunk> wetLeft, wetRight;
                runPiece (n, glidesAtStart, wetLeft.data(), wetRight.data());

                // The presence lift of this piece beside the input filters, the oscillators and the
                // glides of the next, whose input is not yet overwritten: two chains of dependent
                // steps side by side instead of one after the other.
                const auto next = start + processingChunk;
                const auto nextN = std::min (processingChunk, numSamples - next);
                glidesAtStart = glides.current;

                if (nextN == n)
                {
                    auto presenceLeft = presence.startLeft(), presenceRight = presence.startRight();
                    auto starting = beginStarting();

                    for (size_t i = 0; i < (size_t) n; ++i)
                    {
                        wetLeft[i] = presenceLeft.processSample (wetLeft[i]);
                        wetRight[i] = presenceRight.processSample (wetRight[i]);
                        startSample (starting, left + next, right + next, i);
                    }

                    presence.finish (presenceLeft, presenceRight);
                    endStarting (starting);
                }
                else
                {
                    presence.process (wetLeft.data(), wetRight.data(), n);

                    if (nextN > 0)
                        startPiece (left + next, right + next, nextN);
                }

                softClip2Run (wetLeft.data(), outLeft + start, n);
                softClip2Run (wetRight.data(), outRight != nullptr ? outRight + start : wetRight.data(), n);
                n = nextN;
            }
        });
    }

    void PlateReverbEngine::process (juce::dsp::AudioBlock<float>& block)
    {
        // In place: a piece's output overwrites only its own input, after the next piece's input
        // has been read. A one-channel block is its left, the right output going nowhere.
        auto* left = block.getChannelPointer (0);
        auto* right = block.getNumChannels() > 1 ? block.getChannelPointer (1) : nullptr;
        processBlock (left, right != nullptr ? right : left, left, right, (int) block.getNumSamples());
    }
}
