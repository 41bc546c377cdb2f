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

            depth[k] = (float) ((double) (design.depthBaseMs + 0.009f * (float) j) * sampleRate * 0.001);

            const auto w = juce::MathConstants<double>::twoPi * (double) design.lfoRatesHz[k] / sampleRate;
            oscCos[k] = std::cos (w);
            oscSin[k] = std::sin (w);
            oscX[k] = (double) std::cos (design.phaseStep * (float) j);
            oscY[k] = (double) std::sin (design.phaseStep * (float) j);

            sign[k] = design.lineSignPattern[k];
        }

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
            std::array<float, N> v;

            for (size_t j = 0; j < N; ++j)
            {
                const auto f = (y[(j + 3) % N] - householder) * sign[j];
                dampingState[j] = a * dampingState[j] + (1.0f - a) * f;

                const auto s = insert ((int) j, dampingState[j]);
                lowState[j] += ((double) s - lowState[j]) * c180;
                v[j] = softClip2 ((float) ((double) gainDirect[j] * (double) s + (double) gainLow[j] * lowState[j]));
            }

            return v;
        });
    }

    /** The same sample with an engine's own line stage: `stage` (the N line reads y, the
        Householder term) returns the N values to write back, to which the diffuser's outputs are
        added. Reads, glides, modulation, writes and the output sums stay the core's. */
    template <typename Stage>
    Output processSampleWith (float mid, float side, Stage&& stage) noexcept
    {
        if (! delaysInitialised)
        {
            current = target;
            delaysInitialised = true;
        }

        const auto diff = diffuser.process (mid, side);

        std::array<float, N> y;
        float total = 0.0f;

        for (size_t j = 0; j < N; ++j)
        {
            current[j] += juce::jlimit (-maxGlidePerSample, maxGlidePerSample, target[j] - current[j]);

            const auto x = oscX[j] * oscCos[j] - oscY[j] * oscSin[j];
            oscY[j] = oscX[j] * oscSin[j] + oscY[j] * oscCos[j];
            oscX[j] = x;

            const auto maxDelay = (float) (lines[j].getSize() - 3);
            const auto delay = juce::jlimit (1.0f, maxDelay, current[j] + (float) oscY[j] * depth[j]);

            y[j] = lines[j].read (delay);
            total += y[j];
        }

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

    std::array<float, N> base {}, target {}, current {}, depth {}, sign {};
    std::array<double, N> oscCos {}, oscSin {}, oscX {}, oscY {};
    std::array<float, N> dampingState {}, gainDirect {}, gainLow {};
    std::array<double, N> lowState {};
};
