// The network engines are built for speed: pieces of 32 samples, eight lines per vector, rings
// with mirrored ends. Here a plain per-sample network, written straight from the algorithm with
// modulo rings and one line at a time, renders the same input; the engines must match it to
// within -120 dBFS.

#include "dsp/blocks/SoftClip.h"
#include "dsp/blocks/network/Primes.h"
#include "dsp/engines/AmbienceReverbEngine.h"
#include "dsp/engines/RoomReverbEngine.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

using namespace vlm;

namespace
{
    // One algorithm's numbers as the reference uses them. It holds per-line base lengths, LFO
    // rates and feedback signs, modulation depth, the size scale range, the low-band factor,
    // damping corners, and the diffuser span and seed. The early-reflection taps are optional.
    struct Design
    {
        std::vector<float> baseMs, lfoHz, signs;
        float depthBaseMs, phaseStep, scaleLo, scaleHi, lowFactor, fMax, fMin, spanMs;
        unsigned seed;
        std::vector<float> earlyLeftMs, earlyRightMs, earlyWeights;   // empty: no early line
        float earlyMaxMs, earlyLevel, outputLevel;
    };

    // Room: sixteen lines and five early-reflection taps per side.
    const Design room {
        .baseMs = { 8.3f, 9.1f, 9.7f, 10.3f, 11.1f, 11.7f, 12.3f, 13.1f, 13.7f, 14.3f, 15.1f, 15.7f, 16.3f, 17.1f, 17.7f, 18.3f },
        .lfoHz = { 0.12f, 0.19f, 0.15f, 0.23f, 0.17f, 0.29f, 0.13f, 0.31f, 0.21f, 0.37f, 0.16f, 0.41f, 0.25f, 0.33f, 0.18f, 0.27f },
        .signs = { 1, -1, 1, 1, -1, -1, 1, -1, -1, 1, -1, 1, 1, -1, 1, -1 },
        .depthBaseMs = 0.12f,
        .phaseStep = 0.7f,
        .scaleLo = 0.5f,
        .scaleHi = 1.2f,
        .lowFactor = 1.12f,
        .fMax = 17000.0f,
        .fMin = 900.0f,
        .spanMs = 2.2f,
        .seed = 1907u,
        .earlyLeftMs = { 4.1f, 6.7f, 9.3f, 12.1f, 15.3f },
        .earlyRightMs = { 5.3f, 7.9f, 10.7f, 13.7f, 16.9f },
        .earlyWeights = { 0.24f, 0.19f, 0.15f, 0.11f, 0.08f },
        .earlyMaxMs = 20.0f,
        .earlyLevel = 0.45f,
        .outputLevel = 0.25f,
    };

    // Ambience: eight lines and no early reflections.
    const Design ambience {
        .baseMs = { 5.3f, 6.7f, 7.9f, 8.7f, 9.7f, 11.3f, 12.7f, 14.9f },
        .lfoHz = { 0.14f, 0.22f, 0.17f, 0.26f, 0.19f, 0.29f, 0.31f, 0.37f },
        .signs = { 1, -1, -1, 1, -1, 1, 1, -1 },
        .depthBaseMs = 0.09f,
        .phaseStep = 0.8f,
        .scaleLo = 0.7f,
        .scaleHi = 1.3f,
        .lowFactor = 1.08f,
        .fMax = 16000.0f,
        .fMin = 1500.0f,
        .spanMs = 1.1f,
        .seed = 4211u,
        .earlyLeftMs = {},
        .earlyRightMs = {},
        .earlyWeights = {},
        .earlyMaxMs = 0.0f,
        .earlyLevel = 0.0f,
        .outputLevel = 0.35355338f,   // 1/sqrt(8), written out: the reference does not borrow the engine's constant
    };

    /** A ring read `delay` whole samples back (0 is the newest write). */
    struct Ring
    {
        std::vector<float> data;
        int write = 0;

        void resize (int length)
        {
            data.assign ((size_t) length, 0.0f);
            write = 0;
        }
        // Negative indices wrap through the double modulo: with four slots and write at 0, at(0)
        // reads slot 3.
        float at (int back) const
        {
            const auto n = (int) data.size();
            return data[(size_t) (((write - 1 - back) % n + n) % n)];
        }
        void push (float x)
        {
            data[(size_t) write] = x;
            write = (write + 1) % (int) data.size();
        }
    };

    /** One step of the algorithm at a time, for one sample at a time. */
    class ReferenceNetwork
    {
    public:
        ReferenceNetwork (const Design& d, double rate) : design (d), sampleRate (rate), n (d.baseMs.size())
        {
            lines.resize (n);
            base.resize (n);
            target.resize (n);
            current.resize (n);
            depth.resize (n);
            oscCos.resize (n);
            oscSin.resize (n);
            oscX.resize (n);
            oscY.resize (n);
            damp.assign (n, 0.0f);
            low.assign (n, 0.0f);
            gainDirect.resize (n);
            gainLow.resize (n);

            for (size_t j = 0; j < n; ++j)
            {
                base[j] = (float) ((double) d.baseMs[j] * rate / 1000.0);
                lines[j].resize (std::max (8, (int) std::floor (0.002 * rate + (double) d.scaleHi * base[j]) + 132));
                depth[j] = (float) ((double) (d.depthBaseMs + 0.009f * (float) j) * rate * 0.001);
                const auto w = 2.0 * juce::MathConstants<double>::pi * (double) d.lfoHz[j] / rate;
                oscCos[j] = std::cos (w);
                oscSin[j] = std::sin (w);
                oscX[j] = (double) std::cos (d.phaseStep * (float) j);
                oscY[j] = (double) std::sin (d.phaseStep * (float) j);
            }

            // 1130.97… is 2π × 180, so c180 is the coefficient of a 180 Hz one-pole smoother.
            c180 = (float) (1.0 - std::exp (-1130.9733552923256 / rate));
            prepareDiffuser();

            if (! d.earlyWeights.empty())
            {
                // Twenty milliseconds at 48 kHz is 960 samples, plus ten spare for the two-sample
                // taps.
                early.resize ((int) std::floor (d.earlyMaxMs * rate / 1000.0) + 8 + 2);
                for (size_t t = 0; t < 5; ++t)
                {
                    earlyLeft.push_back ((float) (d.earlyLeftMs[t] * rate / 1000.0));
                    earlyRight.push_back ((float) (d.earlyRightMs[t] * rate / 1000.0));
                }
            }

            // Runs setSize once so targets and gains exist before the first sample, using the
            // default 0.7 s decay.
            setSize (0.5f);
        }

        // Scale is linear in s, so 0.5 gives the midpoint of scaleLo and scaleHi. Gains are then
        // recomputed because they depend on the new targets.
        void setSize (float s)
        {
            const auto scale = design.scaleLo + (design.scaleHi - design.scaleLo) * s;
            for (size_t j = 0; j < n; ++j)
                target[j] = (float) Primes::nearest ((int) std::round (base[j] * scale));
            setDecay (decay);
        }

        // Both gains are capped at 0.99999. gainLow is only the top-up that lifts the direct gain
        // to the longer low-band gain, and it is never negative.
        void setDecay (float seconds)
        {
            decay = seconds;
            for (size_t j = 0; j < n; ++j)
            {
                const auto gHigh = (float) std::pow (10.0, -3.0 * target[j] / (seconds * sampleRate));
                const auto gLow = (float) std::pow (10.0, -3.0 * target[j] / ((double) (design.lowFactor * seconds) * sampleRate));
                gainDirect[j] = std::min (gHigh, 0.99999f);
                gainLow[j] = std::max (std::min (gLow, 0.99999f), gainDirect[j]) - gainDirect[j];
            }
        }

        void setDamping (float damping)
        {
            // The corner falls linearly from fMax to fMin with damping, held between 20 Hz and
            // 0.49 fs.
            const auto f = std::max (20.0f, std::min (design.fMax - (design.fMax - design.fMin) * damping, 0.49f * (float) sampleRate));
            a = (float) std::exp (-2.0 * 3.141592653589793 * (double) f / sampleRate);
        }

        std::pair<float, float> process (float l, float r)
        {
            // On the first call the delays snap to their targets, so nothing glides in from zero.
            if (! started)
            {
                current = target;
                started = true;
            }

            // The diffuser is fed from mid and side; its even lines get mid + side (left) and odd
            // lines mid − side (right).
            const auto mid = (l + r) * 0.5f, side = (l - r) * 0.5f;
            const auto diff = diffuse (mid, side);

            float erL = 0.0f, erR = 0.0f;
            if (! earlyLeft.empty())
            {
                early.push (mid);
                for (size_t t = 0; t < 5; ++t)
                {
                    erL += design.earlyWeights[t] * tap (earlyLeft[t]);
                    erR += design.earlyWeights[t] * tap (earlyRight[t]);
                }
            }

            std::vector<float> y (n);
            for (size_t j = 0; j < n; ++j)
            {
                // The current delay moves toward its target by at most 0.08 samples per sample, so
                // a 100-sample jump takes 1250 samples.
                current[j] += std::max (-0.08f, std::min (0.08f, target[j] - current[j]));
                // Rotating the phasor by one step of the LFO angle; its sine component oscY scales
                // the modulation depth.
                const auto x = oscX[j] * oscCos[j] - oscY[j] * oscSin[j];
                oscY[j] = oscX[j] * oscSin[j] + oscY[j] * oscCos[j];
                oscX[j] = x;

                const auto size = (int) lines[j].data.size();
                // The read is held between 1 and size − 3 samples so the cubic's four taps stay
                // inside the ring.
                const auto delay = std::max (1.0f, std::min ((float) (size - 3), current[j] + (float) oscY[j] * depth[j]));

                // p = write - delay in a ring about to write at `write`; s0 is floor(p).
                const auto whole = (int) delay;
                const auto fraction = delay - (float) whole;
                const auto i = lines[j].write - whole - (fraction > 0.0f ? 1 : 0);
                // Delay 10.25 gives i = write − 11 and t = 0.75; a whole delay gives t = 0 and
                // reads s(0) exactly.
                const auto t = fraction > 0.0f ? 1.0f - fraction : 0.0f;
                auto s = [&] (int k) { return lines[j].data[(size_t) (((i + k) % size + size) % size)]; };

                // A four-point Catmull-Rom cubic through s(−1) to s(2); it passes through s(0) at
                // t = 0.
                const auto c1 = 0.5f * (s (1) - s (-1));
                const auto c2 = s (-1) - 2.5f * s (0) + 2.0f * s (1) - 0.5f * s (2);
                const auto c3 = 0.5f * (s (2) - s (-1)) + 1.5f * (s (0) - s (1));
                y[j] = ((c3 * t + c2) * t + c1) * t + s (0);
            }

            float sum = 0.0f;
            for (auto v : y)
                sum += v;
            // A Householder reflection: each line's feedback is its output minus 2/n of the sum of
            // all outputs.
            const auto householder = (2.0f / (float) n) * sum;

            for (size_t j = 0; j < n; ++j)
            {
                // Line j is fed from line j + 3 (mod n), reflected and given the design's sign.
                const auto f = (y[(j + 3) % n] - householder) * design.signs[j];
                // damp is the one-pole damping filter, and low follows it with the 180 Hz
                // smoother. The two gains mix them, the sum is soft-clipped, and the diffused
                // input is added.
                damp[j] = a * damp[j] + (1.0f - a) * f;
                low[j] += (damp[j] - low[j]) * c180;
                const auto v = softClip2 (gainDirect[j] * damp[j] + gainLow[j] * low[j]);
                lines[j].push (v + diff[j]);
            }

            float sumL = 0.0f, sumR = 0.0f;
            for (size_t j = 0; j < n; ++j)
            {
                // Left adds the lines in the pattern + − + −, right in the pattern + + − −, so the
                // two outputs differ.
                sumL += (j % 2 == 0) ? y[j] : -y[j];
                sumR += (j % 4 < 2) ? y[j] : -y[j];
            }

            return { softClip2 (design.outputLevel * (design.earlyLevel * erL + sumL)),
                     softClip2 (design.outputLevel * (design.earlyLevel * erR + sumR)) };
        }

    private:
        float tap (float delay) const
        {
            const auto whole = (int) std::floor (delay);
            const auto fraction = delay - (float) whole;
            // The early ring was pushed before these taps, so at(0) is this sample's mid; taps
            // interpolate linearly between neighbours.
            const auto newer = early.at (whole);
            return newer + fraction * (early.at (whole + 1) - newer);
        }

        // Four stages of n rings each. A 32-bit linear congruential generator gives each ring a
        // random r in [0, 1) from its top 24 bits, and a sign from its top bit.
        void prepareDiffuser()
        {
            const auto span = (double) design.spanMs * sampleRate / 1000.0;
            std::uint32_t x = design.seed;

            for (int s = 0; s < 4; ++s)
                for (size_t k = 0; k < n; ++k)
                {
                    x = x * 1664525u + 1013904223u;
                    const auto r = (float) (x >> 8) * (1.0f / 16777216.0f);
                    // Ring k of stage s lies in the k-th of n slots across the span, and the span
                    // doubles each stage. For Room at 48 kHz the span is 105.6 samples, so stage
                    // 0, ring 0 with r = 0 gets round(0.15 / 16 × 105.6) = 1.
                    auto length = (long) std::round ((double) ((r * 0.7f + ((float) k + 0.15f)) / (float) n) * (double) (1 << s) * span);
                    Ring ring;
                    ring.resize ((int) std::max (1L, length < 2 ? 1L : length));
                    diffuserRings.push_back (ring);
                    diffuserSigns.push_back ((std::int32_t) x < 0 ? -1.0f : 1.0f);
                }
        }

        std::vector<float> diffuse (float mid, float side)
        {
            // norm is 1/√n, so each Hadamard stage keeps the vector's energy.
            const auto norm = n == 16 ? 0.25f : 0.35355338f;
            std::vector<float> v (n);
            for (size_t k = 0; k < n; ++k)
                v[k] = (k % 2 == 0 ? mid + side : mid - side) * norm;

            for (size_t s = 0; s < 4; ++s)
            {
                for (size_t k = 0; k < n; ++k)
                {
                    auto& ring = diffuserRings[s * n + k];
                    // The ring's oldest sample is read before the push, so each ring delays by
                    // exactly its length.
                    const auto out = diffuserSigns[s * n + k] * ring.at ((int) ring.data.size() - 1);
                    ring.push (v[k]);
                    v[k] = out;
                }

                // An in-place fast Walsh–Hadamard transform: log2 n butterfly passes of sums and
                // differences.
                for (size_t half = 1; half < n; half *= 2)
                    for (size_t b = 0; b < n; b += 2 * half)
                        for (size_t i = b; i < b + half; ++i)
                        {
                            const auto p = v[i], q = v[i + half];
                            v[i] = p + q;
                            v[i + half] = p - q;
                        }

                for (auto& x : v)
                    x *= norm;
            }

            return v;
        }

        Design design;
        double sampleRate;
        size_t n;
        std::vector<Ring> lines, diffuserRings;
        std::vector<float> diffuserSigns;
        Ring early;
        std::vector<float> earlyLeft, earlyRight;
        std::vector<float> base, target, current, depth, damp, gainDirect, gainLow;
        std::vector<double> oscCos, oscSin, oscX, oscY;
        std::vector<float> low;
        float c180 = 0.0f;
        float decay = 0.7f, a = 0.0f;
        bool started = false;
    };

    struct Case
    {
        const char* name;
        const Design* design;
        std::function<std::unique_ptr<IReverbEngine>()> make;
        double rate;
        int channels;
        int blockSize;
    };

    /** The largest difference between the engine and the reference over 2 s: noise, then a Size
        change (so the delays glide under modulation), then the tail. */
    double largestDifference (const Case& c)
    {
        auto engine = c.make();
        engine->prepare ({ c.rate, (juce::uint32) c.blockSize, (juce::uint32) c.channels });
        ReferenceNetwork reference (*c.design, c.rate);

        // Both sides get the same Decay and Damping before any audio; Size starts at the
        // reference's 0.5.
        engine->setDecay (2.0f);
        reference.setDecay (2.0f);
        engine->setDamping (0.5f);
        reference.setDamping (0.5f);

        const auto length = (int) (2.0 * c.rate);
        const auto left = testsignals::noise (length, 3, 0.5f);
        const auto right = testsignals::noise (length, 4, 0.5f);
        // Sound stops at 1.5 s, so the last quarter compares the decaying tails only.
        const auto soundEnds = length * 3 / 4;

        juce::AudioBuffer<float> buffer (c.channels, c.blockSize);
        double largest = 0.0;

        for (int start = 0; start < length; start += c.blockSize)
        {
            const auto n = std::min (c.blockSize, length - start);

            // Both switch Size at the start of the block that holds sample length/3 (at 48 kHz,
            // the block starting at 31744), so both glide from the same sample.
            if (start <= length / 3 && length / 3 < start + n)
            {
                engine->setSize (0.9f);
                reference.setSize (0.9f);
            }

            auto input = [&] (const std::vector<float>& signal, int i)
            { return start + i < soundEnds ? signal[(size_t) (start + i)] : 0.0f; };

            for (int i = 0; i < n; ++i)
                for (int ch = 0; ch < c.channels; ++ch)
                    buffer.setSample (ch, i, input (ch == 0 ? left : right, i));

            // A view over only n samples, so a short last block is processed at its true length.
            juce::dsp::AudioBlock<float> block (buffer.getArrayOfWritePointers(), (size_t) c.channels, (size_t) n);
            engine->process (block);

            for (int i = 0; i < n; ++i)
            {
                // A one-channel block is processed with R = L.
                const auto expected = reference.process (input (left, i), input (c.channels > 1 ? right : left, i));
                largest = std::max (largest, (double) std::abs (buffer.getSample (0, i) - expected.first));
                if (c.channels > 1)
                    largest = std::max (largest, (double) std::abs (buffer.getSample (1, i) - expected.second));
            }
        }

        return largest;
    }
}

TEST (NetworkReference, EnginesMatchAPlainPerSampleNetwork)
{
    auto makeRoom = [] { return std::unique_ptr<IReverbEngine> (std::make_unique<RoomReverbEngine>()); };
    auto makeAmbience = [] { return std::unique_ptr<IReverbEngine> (std::make_unique<AmbienceReverbEngine>()); };

    // Block sizes of 173, 37 and 1000 are not multiples of the engines' 32-sample pieces, so piece
    // boundaries fall inside blocks; 8 kHz also exercises the rate limits.
    const Case cases[] {
        { "Room stereo 48 kHz", &room, makeRoom, 48000.0, 2, 512 },
        { "Room mono 44.1 kHz", &room, makeRoom, 44100.0, 1, 173 },
        { "Room stereo 8 kHz", &room, makeRoom, 8000.0, 2, 37 },
        { "Ambience stereo 96 kHz", &ambience, makeAmbience, 96000.0, 2, 1000 },
    };

    for (const auto& c : cases)
        EXPECT_LT (largestDifference (c), 1.0e-6) << c.name;   // -120 dBFS
}
