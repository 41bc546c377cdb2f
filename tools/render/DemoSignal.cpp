#include "DemoSignal.h"

#include <cmath>

namespace
{
    constexpr double bpm = 110.0;
    constexpr int beats = 7;
    constexpr double pi = juce::MathConstants<double>::pi;

    void addKick (juce::AudioBuffer<float>& out, int start, double fs)
    {
        const auto length = (int) (0.35 * fs);
        double phase = 0.0;

        for (int i = 0; i < length && start + i < out.getNumSamples(); ++i)
        {
            const auto t = i / fs;
            const auto freq = 48.0 + 110.0 * std::exp (-t * 30.0);   // pitch drop of a struck membrane
            phase += 2.0 * pi * freq / fs;
            const auto s = (float) (0.8 * std::sin (phase) * std::exp (-t * 9.0));

            for (int c = 0; c < out.getNumChannels(); ++c)
                out.addSample (c, start + i, s);
        }
    }

    void addNoiseHit (juce::AudioBuffer<float>& out, int start, double fs, juce::Random& random,
                      double seconds, double decayRate, float level, float pan, bool bright)
    {
        const auto length = (int) (seconds * fs);
        float previous = 0.0f;

        for (int i = 0; i < length && start + i < out.getNumSamples(); ++i)
        {
            const auto t = i / fs;
            const auto white = random.nextFloat() * 2.0f - 1.0f;
            // A first difference tilts the noise up for hats; the snare keeps its body.
            const auto noise = bright ? white - previous : white;
            previous = white;

            auto s = level * noise * (float) std::exp (-t * decayRate);
            if (! bright)
                s += level * 0.6f * (float) (std::sin (2.0 * pi * 185.0 * t) * std::exp (-t * 25.0));

            out.addSample (0, start + i, s * (1.0f - pan));
            if (out.getNumChannels() > 1)
                out.addSample (1, start + i, s * (1.0f + pan));
        }
    }

    // Karplus-Strong string: a noise burst circulating in a lowpassed delay loop.
    void addPluck (juce::AudioBuffer<float>& out, int start, double fs, juce::Random& random,
                   double frequency, float level, float pan)
    {
        const auto period = juce::jmax (2, (int) std::round (fs / frequency));
        std::vector<float> loop ((size_t) period);

        for (auto& s : loop)
            s = random.nextFloat() * 2.0f - 1.0f;

        const auto length = (int) (1.6 * fs);
        const auto fadeLength = (int) (0.2 * fs);   // the string is damped, not cut
        size_t index = 0;

        for (int i = 0; i < length && start + i < out.getNumSamples(); ++i)
        {
            const auto next = (index + 1) % loop.size();
            const auto remaining = length - i;
            const auto fade = remaining < fadeLength ? 0.5f - 0.5f * std::cos ((float) pi * (float) remaining / (float) fadeLength) : 1.0f;
            const auto s = loop[index] * fade;
            loop[index] = 0.996f * 0.5f * (loop[index] + loop[next]);
            index = next;

            out.addSample (0, start + i, level * s * (1.0f - pan));
            if (out.getNumChannels() > 1)
                out.addSample (1, start + i, level * s * (1.0f + pan));
        }
    }
}

juce::AudioBuffer<float> DemoSignal::generate (double sampleRate)
{
    const auto beat = 60.0 / bpm;
    const auto total = (int) std::ceil ((beats * beat + 1.8) * sampleRate);

    juce::AudioBuffer<float> out (2, total);
    out.clear();

    juce::Random random (20261213);
    auto at = [&] (double beatPosition) { return (int) std::round (beatPosition * beat * sampleRate); };

    for (int b = 0; b < beats; ++b)
    {
        if (b % 2 == 0)
            addKick (out, at (b), sampleRate);
        else
            addNoiseHit (out, at (b), sampleRate, random, 0.25, 18.0, 0.35f, 0.1f, false);

        for (auto half : { 0.0, 0.5 })
            addNoiseHit (out, at (b + half), sampleRate, random, 0.05, 90.0, 0.12f, -0.3f, true);
    }

    const double notes[] { 196.0, 293.66, 392.0, 349.23, 293.66, 261.63, 220.0 };

    for (int i = 0; i < (int) std::size (notes); ++i)
        addPluck (out, at (i + 0.25), sampleRate, random, notes[i], 0.3f, i % 2 == 0 ? 0.25f : -0.25f);

    // A last, lone pluck leaves room for the tail to be heard.
    addPluck (out, at (beats + 0.1), sampleRate, random, 196.0, 0.35f, 0.0f);

    const auto peak = out.getMagnitude (0, out.getNumSamples());
    if (peak > 0.0f)
        out.applyGain (0.7f / peak);

    return out;
}
