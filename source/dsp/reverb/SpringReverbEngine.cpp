/*
 * Runs two independent spring loops, one per channel. Each input sample passes a chain of
 * all-passes and is pushed into a delay together with the loop's feedback. The feedback is read
 * from that delay, band-limited, damped and soft-clipped, and the result is both the output and
 * what is fed back. The delay's length wobbles slowly around a length set by Size. prepare must
 * come first: it sets the coefficients, sizes the lines, clears them and reapplies Size, which
 * recomputes both loop gains.
 */
#include "dsp/reverb/SpringReverbEngine.h"

#include "dsp/reverb/FastMath.h"

#include "dsp/FiniteSample.h"
#include "dsp/reverb/Damping.h"
#include "dsp/reverb/Decay.h"
#include "dsp/reverb/OnePole.h"

namespace vlm
{
    namespace
    {
        constexpr float dispersionDelaysMsL[5] { 2.1f, 3.3f, 4.7f, 6.1f, 7.9f };
        constexpr float dispersionDelaysMsR[5] { 2.5f, 3.7f, 5.3f, 6.7f, 8.5f };
        // Size scales each loop's nominal length from 0.7x to 1.25x: left at 48 kHz is 2640
        // samples, so size 0.5 gives 2640 * 0.975 = 2574.
        constexpr float sizeLow = 0.7f, sizeHigh = 1.25f;
        constexpr float wobbleSamples = 1.5f;

        // The feedback's band-pass corners as the design gives them, in radians per second (near
        // 300 Hz and 3.8 kHz): the design's own numbers, not 2 pi f of round frequencies.
        constexpr double lowCutRadiansPerSecond = 1884.9557;
        constexpr double highCutRadiansPerSecond = 23876.105;
    }

    void SpringReverbEngine::prepare (const juce::dsp::ProcessSpec& spec)
    {
        sampleRate = spec.sampleRate;
        lowCutCoefficient = (float) (1.0 - onePolePole (lowCutRadiansPerSecond, sampleRate));
        highCutCoefficient = (float) (1.0 - onePolePole (highCutRadiansPerSecond, sampleRate));

        prepareLoop (left, spec, dispersionDelaysMsL, 55.0f, 0.0f, 0.6f);
        prepareLoop (right, spec, dispersionDelaysMsR, 61.0f, 1.7f, 0.7f);

        // Lines are cleared first; setSize then derives lengths and gains from the current size,
        // decay and the new sample rate.
        reset();
        setSize (size);
    }

    void SpringReverbEngine::prepareLoop (SpringLoop& loop, const juce::dsp::ProcessSpec& spec, const float* dispersionMs, float lengthMs,
                                          float startPhase, float rateHz)
    {
        for (size_t i = 0; i < loop.dispersion.size(); ++i)
        {
            auto& allpass = loop.dispersion[i];
            // Twelve milliseconds holds the longest dispersion delay (8.5 ms); setDelay is clamped
            // to the maximum anyway.
            allpass.line.setMaximumDelayInSamples ((int) std::floor (0.012 * spec.sampleRate) + 4);
            allpass.g = 0.6f;
            allpass.line.setDelay (
                std::min ((float) (dispersionMs[i] * spec.sampleRate / 1000.0), (float) allpass.line.getMaximumDelayInSamples()));
        }

        loop.nominalLength = loop.length = (float) (lengthMs * spec.sampleRate / 1000.0);
        // Room for the largest Size, plus a few samples so the +/-1.5-sample wobble never reaches
        // the end.
        loop.line.setMaximumDelayInSamples ((int) std::floor (sizeHigh * loop.nominalLength) + 8);
        loop.line.setDelay (loop.length);
        loop.wobble.prepare (rateHz, spec.sampleRate, startPhase);
        loop.lowState = loop.bandState = loop.dampState = 0.0f;
    }

    void SpringReverbEngine::reset()
    {
        for (auto* loop : { &left, &right })
        {
            for (auto& allpass : loop->dispersion)
                allpass.reset();

            loop->line.reset();
            loop->lowState = loop->bandState = loop->dampState = 0.0f;
        }
    }

    void SpringReverbEngine::setSize (float newSize)
    {
        size = clampSetting (newSize, 0.0f, 1.0f);

        for (auto* loop : { &left, &right })
            loop->length = loop->nominalLength * (sizeLow + (sizeHigh - sizeLow) * size);

        updateGains();
    }

    void SpringReverbEngine::setDecay (float newDecaySeconds)
    {
        decaySeconds = clampDecay (newDecaySeconds);
        updateGains();
    }

    void SpringReverbEngine::setDamping (float damping)
    {
        dampingCoefficient = vlm::dampingCoefficient (damping, 8000.0f, 1200.0f, sampleRate);
    }

    void SpringReverbEngine::updateGains()
    {
        // Each loop's gain comes from its own length, so loops of different lengths reach the same
        // decay time.
        gainL = gainForT60 ((double) left.length, decaySeconds, sampleRate);
        gainR = gainForT60 ((double) right.length, decaySeconds, sampleRate);
    }

    void SpringReverbEngine::moveWobble (SpringLoop& loop) noexcept
    {
        loop.wobble.move();
        loop.line.setDelay (
            juce::jlimit (1.0f, (float) loop.line.getMaximumDelayInSamples(), loop.length + wobbleSamples * loop.wobble.sine()));
    }

    void SpringReverbEngine::skipSilence (int numSamples) noexcept
    {
        // Only the last delay matters; the phase steps exactly as processing takes them.
        for (auto* loop : { &left, &right })
        {
            // The phase steps numSamples times in all, with only the final step setting the delay.
            for (int i = 1; i < numSamples; ++i)
                loop->wobble.move();

            if (numSamples > 0)
                moveWobble (*loop);
        }
    }

    float SpringReverbEngine::processLoopSample (SpringLoop& loop, float input, float gain) noexcept
    {
        auto p = boundedInput (input);
        for (auto& allpass : loop.dispersion)
            p = allpass.processSample (p);

        // The feedback is read before the wobble moves, so this sample uses the delay set on the
        // previous one.
        const auto r = loop.line.read();

        // Band-limit the returning signal to 300 Hz .. 3.8 kHz, damp it, and saturate softly.
        loop.lowState += (r - loop.lowState) * lowCutCoefficient;
        // High-passed (the input minus the slow lowState), then smoothed by the high-cut step: a
        // band-pass.
        loop.bandState += ((r - loop.lowState) - loop.bandState) * highCutCoefficient;
        const auto a = dampingCoefficient;
        // A one-pole low-pass: the larger the damping coefficient, the more of the old state is
        // kept and the darker the tail.
        loop.dampState = (1.0f - a) * loop.bandState + a * loop.dampState;
        // Scaling by 1.2 and then 0.8333 (about 1/1.2) keeps quiet signals near unit gain while
        // loud ones saturate.
        const auto y = tanhApprox (1.2f * loop.dampState) * 0.8333333f;

        moveWobble (loop);
        // Only the dispersed input plus the scaled return is stored; the loop's output is the
        // return alone, with no dry signal.
        loop.line.push (p + gain * y);
        return y;
    }

    void SpringReverbEngine::process (juce::dsp::AudioBlock<float>& block)
    {
        const auto n = block.getNumSamples();
        auto* l = block.getChannelPointer (0);

        for (size_t i = 0; i < n; ++i)
            l[i] = processLoopSample (left, l[i], gainL);

        // A mono block runs the left loop only.
        if (block.getNumChannels() > 1)
        {
            auto* r = block.getChannelPointer (1);
            for (size_t i = 0; i < n; ++i)
                r[i] = processLoopSample (right, r[i], gainR);
        }
    }
}
