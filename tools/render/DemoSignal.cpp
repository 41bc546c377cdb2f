#include "DemoSignal.h"

#include <cmath>
#include <numeric>
#include <vector>

namespace
{
    constexpr double bpm = 110.0;
    constexpr int beats = 7;
    constexpr double pi = juce::MathConstants<double>::pi;

    /** Takes the mean out of one hit with a raised-cosine bump as long as the hit, so the hit
        adds no offset and nothing else changes above a few hertz. */
    void removeMean (std::vector<float>& hit)
    {
        if (hit.size() < 2)
            return;

        double sum = 0.0, bumpSum = 0.0;
        std::vector<double> bump (hit.size());

        for (size_t i = 0; i < hit.size(); ++i)
        {
            bump[i] = 0.5 - 0.5 * std::cos (2.0 * pi * (double) i / (double) (hit.size() - 1));
            sum += hit[i];
            bumpSum += bump[i];
        }

        const auto scale = sum / bumpSum;
        for (size_t i = 0; i < hit.size(); ++i)
            hit[i] -= (float) (scale * bump[i]);
    }

    void addPanned (juce::AudioBuffer<float>& out, int start, const std::vector<float>& sound, float pan)
    {
        for (int i = 0; i < (int) sound.size() && start + i < out.getNumSamples(); ++i)
        {
            out.addSample (0, start + i, sound[(size_t) i] * (1.0f - pan));
            if (out.getNumChannels() > 1)
                out.addSample (1, start + i, sound[(size_t) i] * (1.0f + pan));
        }
    }

    void addKick (juce::AudioBuffer<float>& out, int start, double fs)
    {
        std::vector<float> hit ((size_t) (0.35 * fs));
        double phase = 0.0;

        for (size_t i = 0; i < hit.size(); ++i)
        {
            const auto t = (double) i / fs;
            const auto freq = 48.0 + 110.0 * std::exp (-t * 30.0);   // pitch drop of a struck membrane
            phase += 2.0 * pi * freq / fs;
            hit[i] = (float) (0.8 * std::sin (phase) * std::exp (-t * 9.0));
        }

        removeMean (hit);
        addPanned (out, start, hit, 0.0f);
    }

    void addNoiseHit (juce::AudioBuffer<float>& out, int start, double fs, juce::Random& random, double seconds, double decayRate,
                      float level, float pan, bool bright)
    {
        std::vector<float> hit ((size_t) (seconds * fs));
        float previous = 0.0f;

        for (size_t i = 0; i < hit.size(); ++i)
        {
            const auto t = (double) i / fs;
            const auto white = random.nextFloat() * 2.0f - 1.0f;
            // A first difference tilts the noise up for hats; the snare keeps its body.
            const auto noise = bright ? white - previous : white;
            previous = white;

            hit[i] = level * noise * (float) std::exp (-t * decayRate);
            if (! bright)
                hit[i] += level * 0.6f * (float) (std::sin (2.0 * pi * 185.0 * t) * std::exp (-t * 25.0));
        }

        removeMean (hit);
        addPanned (out, start, hit, pan);
    }

    // Karplus-Strong string: a noise burst circulating in a lowpassed delay loop.
    void addPluck (juce::AudioBuffer<float>& out, int start, double fs, juce::Random& random, double frequency, float level, float pan)
    {
        const auto period = juce::jmax (2, (int) std::round (fs / frequency));
        std::vector<float> loop ((size_t) period);

        for (auto& s : loop)
            s = random.nextFloat() * 2.0f - 1.0f;

        // The loop keeps the weighted sum below as its offset (the first value counts half), so
        // the burst starts with none.
        const auto offset = (std::accumulate (loop.begin(), loop.end(), 0.0) - 0.5 * loop[0]) / ((double) loop.size() - 0.5);
        for (auto& s : loop)
            s -= (float) offset;

        const auto length = (int) (1.6 * fs);
        const auto fadeLength = (int) (0.2 * fs);   // the string is damped, not cut
        std::vector<float> note ((size_t) juce::jmax (0, juce::jmin (length, out.getNumSamples() - start)));
        size_t index = 0;

        for (int i = 0; i < (int) note.size(); ++i)
        {
            const auto next = (index + 1) % loop.size();
            const auto remaining = length - i;
            const auto fade = remaining < fadeLength ? 0.5f - 0.5f * std::cos ((float) pi * (float) remaining / (float) fadeLength) : 1.0f;
            note[(size_t) i] = level * loop[index] * fade;
            loop[index] = 0.996f * 0.5f * (loop[index] + loop[next]);
            index = next;
        }

        addPanned (out, start, note, pan);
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
