/*
 * Runs a stereo figure-of-eight plate. The input is split into mid and side, low-passed, spread by
 * an eight-channel diffuser, and summed with two sign patterns into two tank halves. Each half
 * passes its input through two all-passes, the first with a modulated delay, into a delay line
 * whose read point follows a glide toward a Size-set target plus oscillator modulation. The
 * damped, DC-blocked read of each half, scaled by its decay gain, feeds the other half. Output
 * taps from both lines go through two all-passes per side, a presence lift and a soft clip, and
 * prepare must run before process.
 */
#include "dsp/reverb/PlateReverbEngine.h"

#include "dsp/reverb/Damping.h"
#include "dsp/reverb/Decay.h"
#include "dsp/reverb/Nyquist.h"
#include "dsp/reverb/ProcessingChunk.h"

namespace vlm
{
    namespace
    {
        // Size 0 to 1 maps linearly to a scale from sizeLow to sizeHigh of each half's nominal
        // delay; at 0.5 the scale is 0.975, so half A's 70.1 ms becomes about 68.3 ms.
        constexpr float sizeLow = 0.65f, sizeHigh = 1.3f;

        // Times are in milliseconds; the Max fields size the all-pass lines, the G fields are the
        // all-pass coefficients, and the oscillator fields give each half's modulation rate in
        // hertz and its starting phase.
        struct TankDesign
        {
            float nominalMs;
            float firstMs, firstMaxMs, firstG, firstModulationMs;
            float secondMs, secondMaxMs, secondG;
            float readModulationMs;
            double oscillatorHz;
            float oscillatorPhase;
        };

        // Half A and half B of the figure of eight.
        constexpr TankDesign tankDesigns[2] {
            { 70.1f, 21.7f, 32.0f, 0.6f, 0.07f, 12.3f, 20.0f, 0.5f, 0.31f, 0.17, 0.0f },
            { 89.3f, 27.3f, 32.0f, 0.6f, 0.07f, 16.9f, 20.0f, 0.5f, 0.37f, 0.23, 1.7f },
        };

        struct AllpassDesign
        {
            float ms, maxMs, g;
        };
        // Used in series pairs: 0 then 1 on the left output, 2 then 3 on the right.
        constexpr AllpassDesign outputDesigns[4] { { 4.7f, 7.0f, 0.5f },
                                                   { 2.9f, 7.0f, 0.5f },   // left
                                                   { 5.3f, 7.0f, 0.5f },
                                                   { 3.3f, 7.0f, 0.5f } };   // right

        constexpr float inputCornerHz = 9000.0f;

        // The line holds maxMs plus four samples and is prepared before its delay is set; at 48
        // kHz a 32 ms maximum gives 1540 samples and a 21.7 ms delay gives 1041.6 samples.
        void prepareAllpass (DiffuserAllpass& allpass, double sampleRate, float ms, float maxMs, float g)
        {
            allpass.line.setMaximumDelayInSamples ((int) ((double) maxMs * sampleRate / 1000.0) + 4);
            allpass.line.prepare ({ sampleRate, 512, 1 });
            allpass.g = g;
            allpass.line.setDelay ((float) ((double) ms * sampleRate / 1000.0));
        }
    }

    // Gives both input filters coefficients before any prepare; prepare replaces them for the real
    // rate.
    PlateReverbEngine::PlateReverbEngine()
    {
        midLowPass.coefficients = sideLowPass.coefficients = juce::dsp::IIR::Coefficients<float>::makeLowPass (44100.0, inputCornerHz);
    }

    void PlateReverbEngine::prepare (const juce::dsp::ProcessSpec& spec)
    {
        sampleRate = spec.sampleRate;
        const auto msToSamples = sampleRate / 1000.0;

        // At 48 kHz this is exp (-94.25 / 48000), about 0.99804.
        dcCoefficient = std::exp (-94.24777960769379 / sampleRate);   // a 15 Hz high-pass

        // A Butterworth low-pass; its corner stays below Nyquist at low rates, where 9 kHz would make
        // the bilinear design unstable.
        midLowPass.coefficients = sideLowPass.coefficients =
            juce::dsp::IIR::Coefficients<float>::makeLowPass (sampleRate, belowNyquist (inputCornerHz, sampleRate));
        // Each filter carries one stream, mid or side, so it is prepared for one channel.
        const juce::dsp::ProcessSpec mono { sampleRate, spec.maximumBlockSize, 1 };
        midLowPass.prepare (mono);
        sideLowPass.prepare (mono);

        diffuser.prepare (sampleRate, 2.7f, 7307);

        for (size_t t = 0; t < 2; ++t)
        {
            const auto& design = tankDesigns[t];
            auto& tank = tanks[t];

            prepareAllpass (tank.first, sampleRate, design.firstMs, design.firstMaxMs, design.firstG);
            prepareAllpass (tank.second, sampleRate, design.secondMs, design.secondMaxMs, design.secondG);
            // The centre of the first all-pass's delay; process swings it by
            // firstModulationSamples times the oscillator value each sample.
            tank.firstDelaySamples = (float) (design.firstMs * msToSamples);
            tank.firstModulationSamples = (float) (design.firstModulationMs * msToSamples);
            tank.readModulationSamples = (float) (design.readModulationMs * msToSamples);
            // The two all-passes' nominal time, added to the tank delay when updateGains works out
            // one pass round a half.
            tank.allpassSeconds = (design.firstMs + design.secondMs) / 1000.0f;
            tank.oscillator.prepare (design.oscillatorHz, sampleRate, design.oscillatorPhase);

            tank.nominalSamples = (float) (design.nominalMs * msToSamples);
            // Room for the largest Size plus 2 ms and 20 samples, never under 8; at 48 kHz half A
            // gets 96 + 1.3 × 3364.8, floored to 4470, plus 20 = 4490, and so a ring of 8192 whose
            // maximum delay is 8191.
            tank.length = std::max (8, (int) std::floor (0.002 * sampleRate + sizeHigh * tank.nominalSamples) + 20);

            // The ring is a power of two, as the networks' lines are: a read within two samples of
            // the write takes its newest point from the ring's oldest sample.
            tank.delay.setMaximumDelayInSamples (juce::nextPowerOfTwo (tank.length) - 1);
        }

        for (size_t i = 0; i < outputAllpasses.size(); ++i)
            prepareAllpass (outputAllpasses[i], sampleRate, outputDesigns[i].ms, outputDesigns[i].maxMs, outputDesigns[i].g);

        // A gentle presence lift, kept below Nyquist at the lowest rates for the same reason.
        presence.prepare (sampleRate, belowNyquist (4500.0f, sampleRate), 0.6f, 0.8f);

        // reset comes first so the lines start silent; setSize and setDecay then redo the glide
        // targets and gains from the nominal lengths and the rate just worked out.
        reset();
        setSize (size);
        setDecay (decaySeconds);
    }

    void PlateReverbEngine::reset()
    {
        midLowPass.reset();
        sideLowPass.reset();
        diffuser.reset();

        for (auto& tank : tanks)
        {
            tank.first.reset();
            tank.second.reset();
            tank.delay.reset();
            tank.damped = 0.0f;
            tank.dcOut = 0.0;
        }

        for (auto& allpass : outputAllpasses)
            allpass.reset();

        presence.reset();
        // The restart is picked up by startIfRestarted, which process and skipSilence call before
        // each move.
        glides.restart();
    }

    // Advances the glides and both oscillators by one sample and returns each half's oscillator
    // value, used as that half's modulation.
    std::array<float, 2> PlateReverbEngine::moveTanks() noexcept
    {
        glides.move();
        return { (float) tanks[0].oscillator.next(), (float) tanks[1].oscillator.next() };
    }

    // Moves glides and oscillators through silent samples as process would, without touching the
    // lines or filters.
    void PlateReverbEngine::skipSilence (int numSamples) noexcept
    {
        glides.startIfRestarted();

        for (int i = 0; i < numSamples; ++i)
            moveTanks();
    }

    void PlateReverbEngine::setSize (float newSize)
    {
        size = clampSetting (newSize, 0.0f, 1.0f);
        // The scale sets where each half's read point glides to; the gains are redone because the
        // loop length changes with it.
        const auto scale = sizeLow + (sizeHigh - sizeLow) * size;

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
        dampingCoefficient = vlm::dampingCoefficient (damping, 17000.0f, 900.0f, sampleRate);
    }

    // Each half's gain comes from gainForT60 with its loop length in samples; at 48 kHz and Size
    // 0.5, half A's loop is 0.034 × 48000 = 1632 plus 0.975 × 3364.8 ≈ 3280.7, about 4913 samples.
    // The glide target, not the current read point, sets it.
    void PlateReverbEngine::updateGains()
    {
        // One pass round a half is its two all-passes plus its tank delay.
        for (size_t t = 0; t < 2; ++t)
            gains[t] = gainForT60 ((double) tanks[t].allpassSeconds * sampleRate + glides.target[t], decaySeconds, sampleRate);
    }

    // Every tap is clamped to 1 to length - 3 samples, so small fractions of h and modulation
    // peaks stay within the range the line was sized for.
    float PlateReverbEngine::readTank (const Tank& tank, float delay) const noexcept
    {
        return tank.delay.read (juce::jlimit (1.0f, (float) tank.length - 3.0f, delay));
    }

    void PlateReverbEngine::process (juce::dsp::AudioBlock<float>& block)
    {
        auto& tankA = tanks[0];
        auto& tankB = tanks[1];
        // Scales the one-pole DC blocker so its gain is zero at DC and one at Nyquist: at z = -1
        // the filter gives (1 + c) / 2 × 2 / (1 + c).
        const auto dcGain = (1.0 + dcCoefficient) / 2.0;

        processInChunks (block,
                         [&] (const float* l, const float* r, float* outLeft, float* outRight, int n)
                         {
            // The input filters and the diffuser depend only on the input: they run over the piece.
            std::array<float, processingChunk> mids, sides;
            for (size_t i = 0; i < (size_t) n; ++i)
            {
                // Mid is the half sum and side the half difference of the inputs, each low-passed
                // by its own filter.
                mids[i] = midLowPass.processSample (0.5f * (l[i] + r[i]));
                sides[i] = sideLowPass.processSample (0.5f * (l[i] - r[i]));
            }

            StereoDiffuser<8>::Channels diffused;
            diffuser.processBlock (mids.data(), sides.data(), n, diffused);

            for (size_t i = 0; i < (size_t) n; ++i)
            {
                std::array<float, 8> d;
                for (size_t k = 0; k < 8; ++k)
                    d[k] = diffused[k][i];

                // Called each sample before moveTanks, so a restart from reset is picked up on the
                // first sample processed.
                glides.startIfRestarted();
                const auto modulation = moveTanks();

                std::array<float, 2> h {}, rd {}, inner {};

                for (size_t t = 0; t < 2; ++t)
                {
                    auto& tank = tanks[t];
                    const auto y = modulation[t];
                    // The first all-pass's delay swings around its centre, never below zero; at 48
                    // kHz it moves 3.36 samples either way from 1041.6 for oscillator values of
                    // ±1.
                    tank.first.line.setDelay (std::max (0.0f, tank.firstDelaySamples + tank.firstModulationSamples * y));
                    // h is the half's main read point: the glide's current delay plus the read
                    // modulation; the inner tap reads at 0.37 h.
                    h[t] = glides.current[t] + tank.readModulationSamples * y;

                    rd[t] = readTank (tank, h[t]);
                    inner[t] = readTank (tank, 0.37f * h[t]);
                }

                // Damping, then a DC blocker, then across to the other half.
                for (size_t t = 0; t < 2; ++t)
                {
                    auto& tank = tanks[t];
                    // The previous damped value is kept because the DC blocker works on the
                    // difference between successive damped samples.
                    const auto previous = tank.damped;
                    const auto a = dampingCoefficient;
                    // A one-pole low-pass: a = 0 passes the read unchanged, larger a darkens it.
                    tank.damped = (1.0f - a) * rd[t] + a * tank.damped;
                    tank.dcOut = dcCoefficient * tank.dcOut + dcGain * ((double) tank.damped - (double) previous);
                }

                // Each half is fed the other's output, which closes the figure of eight; soft
                // clipping bounds the feedback.
                const auto feedbackA = softClip2 ((float) tankB.dcOut * gains[0]);
                const auto feedbackB = softClip2 ((float) tankA.dcOut * gains[1]);

                // The two sign patterns are orthogonal (their products sum to zero), so the halves
                // take different mixes of the eight diffused channels.
                const auto inputA = 0.5f * (d[0] - d[1] + d[2] - d[3] + d[4] - d[5] + d[6] - d[7]) + feedbackA;
                const auto inputB = 0.5f * (d[0] + d[1] - d[2] - d[3] + d[4] + d[5] - d[6] - d[7]) + feedbackB;
                // Written only after every tap for this sample has been read, so all reads see the
                // lines as of the previous sample.
                tankA.delay.pushSample (0, tankA.second.processSample (tankA.first.processSample (inputA)));
                tankB.delay.pushSample (0, tankB.second.processSample (tankB.first.processSample (inputB)));

                // Each side takes its own half's main and inner taps, then taps from the other
                // half and its own at other fractions of h, with different fractions on the two
                // sides.
                auto left = 0.75f * rd[0] + 0.45f * inner[0] - 0.3f * readTank (tankB, 0.23f * h[1])
                            + 0.25f * readTank (tankA, 0.73f * h[0]) - 0.25f * readTank (tankB, 0.61f * h[1]);
                auto right = 0.75f * rd[1] + 0.45f * inner[1] - 0.3f * readTank (tankA, 0.29f * h[0])
                             + 0.25f * readTank (tankB, 0.79f * h[1]) - 0.25f * readTank (tankA, 0.67f * h[0]);

                left = outputAllpasses[1].processSample (outputAllpasses[0].processSample (left));
                right = outputAllpasses[3].processSample (outputAllpasses[2].processSample (right));

                // The presence lift comes before the final soft clip.
                outLeft[i] = softClip2 (presence.processLeft (left));
                outRight[i] = softClip2 (presence.processRight (right));
            }
        });
    }
}
