#pragma once

#include "Damping.h"
#include "HermiteDelayLine.h"
#include "IReverbEngine.h"
#include "Primes.h"
#include "StereoDiffuser.h"

#include <array>
#include <cmath>

/** What makes one network algorithm sound like itself: its line tables and constants. */
template <std::size_t N>
struct NetworkDesign
{
    std::array<float, N> baseDelayMs, lfoRatesHz, lineSignPattern;
    float depthBaseMs;          // line j is modulated by depthBaseMs + 0.009 j ms
    float phaseStep;            // line j's oscillator starts at phaseStep x j radians
    float scaleLo, scaleHi;     // Size 0 and 1 scale the lines by these; scaleHi is also the headroom
    float lowBandFactor;        // below ~180 Hz the decay lasts this many times longer
    float dampingMaxHz, dampingMinHz;
    float diffuserSpanMs;
    unsigned diffuserSeed;
    float startDecaySeconds, startDampingCoefficient;
};

/** Passes each line's damped value on unchanged; engines with an extra stage in the loop give
    their own (line index, value) -> value. */
struct NoLineInsert
{
    float operator() (int, float s) const noexcept { return s; }
};

/** The feedback delay network shared by the network algorithms: N modulated, cubic-read lines,
    a Householder mix with a rotation and polarity pattern, per-line damping and two-band decay,
    fed by an N-channel stereo diffuser. */
template <std::size_t N>
class ModulatedDelayNetwork
{
public:
    static constexpr int numLines = (int) N;
    static constexpr float maxGlidePerSample = 0.08f;
    static constexpr float maxLoopGain = 0.99999f;

    struct Output
    {
        float left, right;
    };

    explicit ModulatedDelayNetwork (const NetworkDesign<N>& d)
        : design (d), decaySeconds (d.startDecaySeconds), a (d.startDampingCoefficient) {}

    void prepare (double newSampleRate)
    {
        sampleRate = newSampleRate;

        for (size_t k = 0; k < N; ++k)
        {
            const auto j = (int) k;
            base[k] = (float) ((double) design.baseDelayMs[k] * sampleRate / 1000.0);

            const auto length = std::max (8, (int) std::floor (0.002 * sampleRate + (double) design.scaleHi * base[k]) + 132);
            lines[k].setSize (length);
            maxDelay[k] = (float) (length - 3);

            depth[k] = (float) ((double) (design.depthBaseMs + 0.009f * (float) j) * sampleRate * 0.001);

            const auto w = juce::MathConstants<double>::twoPi * (double) design.lfoRatesHz[k] / sampleRate;
            oscStep[k] = w;
            oscCos[k] = std::cos (w);
            oscSin[k] = std::sin (w);
            oscX[k] = (double) std::cos (design.phaseStep * (float) j);
            oscY[k] = (double) std::sin (design.phaseStep * (float) j);

            sign[k] = design.lineSignPattern[k];
        }

        jumpSamples = -1;
        c180 = 1.0 - std::exp (-1130.9733552923256 / sampleRate);
        diffuser.prepare (sampleRate, design.diffuserSpanMs, design.diffuserSeed);

        reset();
        updateTargetDelays();
    }

    void reset()
    {
        for (auto& line : lines)
            line.clear();

        diffuser.reset();
        dampingState.fill (0.0f);
        lowState.fill (0.0);
        delaysInitialised = false;
    }

    void setSize (float newSize)
    {
        size = clampSetting (newSize, 0.0f, 1.0f);
        updateTargetDelays();
    }

    void setDecay (float newDecaySeconds)
    {
        decaySeconds = clampSetting (newDecaySeconds, 0.05f, 10.0f);
        updateFeedbackGains();
    }

    void setDamping (float damping)
    {
        a = dampingCoefficient (damping, design.dampingMaxHz, design.dampingMinHz, sampleRate);
    }

    /** One stereo sample through the network; mid = (L + R) / 2, side = (L - R) / 2. Each line's
        feedback is damped, passed to `insert` (line index, value) -> value, given its two-band
        decay gain and clipped. */
    template <typename Insert = NoLineInsert>
    Output processSample (float mid, float side, Insert&& insert = {}) noexcept
    {
        return processSampleWith (mid, side, [this, &insert] (const std::array<float, N>& y, float householder)
        {
            // Each step runs across all lines before the next, so the compiler can vectorise it.
            std::array<float, N> s, v;

            for (size_t j = 0; j < N; ++j)
                dampingState[j] = a * dampingState[j] + (1.0f - a) * ((y[(j + 3) % N] - householder) * sign[j]);

            for (size_t j = 0; j < N; ++j)
                s[j] = insert ((int) j, dampingState[j]);

            for (size_t j = 0; j < N; ++j)
                lowState[j] += ((double) s[j] - lowState[j]) * c180;

            for (size_t j = 0; j < N; ++j)
                v[j] = (float) ((double) gainDirect[j] * (double) s[j] + (double) gainLow[j] * lowState[j]);

            clipWhereNeeded (v);
            return v;
        });
    }

    /** The same sample with an engine's own line stage: `stage` (the N line reads y, the
        Householder term) returns the N values to write back, to which the diffuser's outputs are
        added. Reads, glides, modulation, writes and the output sums stay the core's. */
    template <typename Stage>
    Output processSampleWith (float mid, float side, Stage&& stage) noexcept
    {
        startGlides();

        const auto diff = diffuser.process (mid, side);

        // Glide, modulation and each line's delay, line by line in lockstep.
        moveGlides();
        turnOscillators (oscCos, oscSin);

        std::array<float, N> delay;
        for (size_t j = 0; j < N; ++j)
            delay[j] = std::max (1.0f, std::min (maxDelay[j], current[j] + (float) oscY[j] * depth[j]));

        const auto y = readLines (delay);

        float total = 0.0f;
        for (size_t j = 0; j < N; ++j)
            total += y[j];

        const auto v = stage (y, (2.0f / (float) N) * total);

        for (size_t j = 0; j < N; ++j)
            lines[j].write (v[j] + diff[j]);

        Output out { 0.0f, 0.0f };

        for (size_t j = 0; j < N; ++j)
        {
            out.left += (j & 1) == 0 ? y[j] : -y[j];
            out.right += (j & 2) == 0 ? y[j] : -y[j];
        }

        return out;
    }

    /** The glides and oscillators after numSamples more samples, as processing moves them;
        what the lines hold is left alone. A running glide is followed step by step; the
        oscillators turn by numSamples steps at once (the same phase to within rounding). */
    void advance (int numSamples) noexcept
    {
        startGlides();

        if (numSamples <= 0)
            return;

        if (current != target)
            for (int i = 0; i < numSamples; ++i)
                moveGlides();

        // Hosts keep their block size, so the turn for it is worked out once.
        if (numSamples != jumpSamples)
        {
            jumpSamples = numSamples;

            for (size_t j = 0; j < N; ++j)
            {
                jumpCos[j] = std::cos (oscStep[j] * numSamples);
                jumpSin[j] = std::sin (oscStep[j] * numSamples);
            }
        }

        turnOscillators (jumpCos, jumpSin);
    }

    /** The safety clipper over a set of line values; almost always none is beyond its knee. */
    static void clipWhereNeeded (std::array<float, N>& v) noexcept
    {
        bool beyond = false;
        for (size_t j = 0; j < N; ++j)
            beyond |= ! (std::abs (v[j]) <= 2.0f);

        if (beyond)
            for (auto& x : v)
                x = softClip2 (x);
    }

    // What the setters computed, for the engines' tests and measurements.
    float getTargetDelay (int j) const      { return target[(size_t) j]; }
    float getCurrentDelay (int j) const     { return current[(size_t) j]; }
    float getLineSign (int j) const         { return sign[(size_t) j]; }
    float getBaseDelay (int j) const        { return base[(size_t) j]; }
    float getGainDirect (int j) const       { return gainDirect[(size_t) j]; }
    float getGainLow (int j) const          { return gainLow[(size_t) j]; }
    float getDampingCoefficient() const     { return a; }
    float getSize() const                   { return size; }
    int getLineLength (int j) const         { return lines[(size_t) j].getSize(); }
    double getSampleRate() const            { return sampleRate; }

private:
    /** Each line's cubic read at its delay: the four neighbours are fetched line by line, the
        interpolation then runs across all lines at once. */
    std::array<float, N> readLines (const std::array<float, N>& delay) const noexcept
    {
        std::array<float, N> sm1, s0, s1, s2, t;

        for (size_t j = 0; j < N; ++j)
        {
            const auto& line = lines[j];
            int i;
            line.locate (delay[j], i, t[j]);

            const auto* data = line.buffer.data();
            sm1[j] = data[(i - 1) & line.mask];
            s0[j] = data[i & line.mask];
            s1[j] = data[(i + 1) & line.mask];
            s2[j] = data[(i + 2) & line.mask];
        }

        std::array<float, N> y;
        for (size_t j = 0; j < N; ++j)
            y[j] = HermiteDelayLine::interpolate (sm1[j], s0[j], s1[j], s2[j], t[j]);

        return y;
    }

    /** After a reset the delays start at their targets instead of gliding there from zero. */
    void startGlides() noexcept
    {
        if (! delaysInitialised)
        {
            current = target;
            delaysInitialised = true;
        }
    }

    void moveGlides() noexcept
    {
        for (size_t j = 0; j < N; ++j)
            current[j] += std::max (-maxGlidePerSample, std::min (maxGlidePerSample, target[j] - current[j]));
    }

    /** Turns each line's oscillator by the angle whose cosine and sine are given. */
    void turnOscillators (const std::array<double, N>& c, const std::array<double, N>& s) noexcept
    {
        for (size_t j = 0; j < N; ++j)
        {
            const auto x = oscX[j] * c[j] - oscY[j] * s[j];
            oscY[j] = oscX[j] * s[j] + oscY[j] * c[j];
            oscX[j] = x;
        }
    }

    void updateTargetDelays()
    {
        const auto scale = design.scaleLo + (design.scaleHi - design.scaleLo) * size;

        for (size_t j = 0; j < N; ++j)
            target[j] = (float) Primes::nearest ((int) std::round (base[j] * scale));

        updateFeedbackGains();
    }

    void updateFeedbackGains()
    {
        const auto highTime = std::max (0.01, (double) decaySeconds) * sampleRate;
        const auto lowTime = std::max (0.01, (double) (design.lowBandFactor * decaySeconds)) * sampleRate;

        for (size_t j = 0; j < N; ++j)
        {
            const auto d = (double) target[j];
            const auto gHigh = (float) std::pow (10.0, -3.0 * d / highTime);
            const auto gLow = (float) std::pow (10.0, -3.0 * d / lowTime);

            gainDirect[j] = std::min (gHigh, maxLoopGain);
            gainLow[j] = std::max (std::min (gLow, maxLoopGain), gainDirect[j]) - gainDirect[j];
        }
    }

    NetworkDesign<N> design;
    double sampleRate = 44100.0;
    float size = 0.5f;
    float decaySeconds;
    float a;
    double c180 = 0.0;
    bool delaysInitialised = false;

    std::array<HermiteDelayLine, N> lines;
    StereoDiffuser<N> diffuser;

    std::array<float, N> base {}, target {}, current {}, depth {}, sign {}, maxDelay {};
    std::array<double, N> oscCos {}, oscSin {}, oscX {}, oscY {};
    std::array<double, N> oscStep {}, jumpCos {}, jumpSin {};
    int jumpSamples = -1;
    std::array<float, N> dampingState {}, gainDirect {}, gainLow {};
    std::array<double, N> lowState {};
};
