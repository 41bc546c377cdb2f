/*
 * Each channel records into one of two buffers while reading the other backwards, swapping them
 * when a window ends, so every window is heard reversed one window later. The setters only change
 * nextWindowLength, feedbackGain and dampingBlend, and a channel takes a new length at its next
 * window boundary. prepare() sizes the buffers for the longest window and must come before
 * process().
 */
#include "dsp/engines/ReverseReverbEngine.h"

#include "dsp/blocks/ClampSetting.h"
#include "dsp/blocks/Decay.h"
#include "dsp/blocks/FiniteSample.h"
#include "dsp/blocks/Milliseconds.h"

namespace vlm
{
    namespace
    {
        /** The windows Size chooses, their fades, and the feedback that brings them back. */
        struct ReverseDesign
        {
            double shortestWindowMs, longestWindowMs;   // at Size 0 and 1
            double startWindowMs;                       // until the slot sends the band's own Size
            float fadeFraction;                         // of a window, at each end
            float maxFeedback;                          // every pass loses at least 3.3 dB
            float maxDampingBlend;                      // the feedback's low-pass at Damping 1
        };

        constexpr ReverseDesign reverse {
            .shortestWindowMs = 300.0,
            .longestWindowMs = 900.0,
            .startWindowMs = 600.0,
            .fadeFraction = 0.12f,
            .maxFeedback = 0.68f,
            .maxDampingBlend = 0.85f,
        };

        /** Raised-cosine fades over the first and the last fadeFraction of a window. */
        float fadeWeight (int position, int windowLength) noexcept
        {
            constexpr auto fadeFraction = reverse.fadeFraction;
            // Windows of 1 or 2 samples divide by 1, so t never divides by zero.
            const auto m = windowLength - 1 < 2 ? 1 : windowLength - 1;
            const auto t = (float) position / (float) m;

            // At 1000 samples, position 60 gives t ≈ 0.06, halfway through the rising fade, for a
            // weight of about 0.5; from t 0.12 to 0.88 the weight is 1.
            if (t < fadeFraction)
                return 0.5f - 0.5f * std::cos (juce::MathConstants<float>::pi * t / fadeFraction);

            if (t > 1.0f - fadeFraction)
                return 0.5f - 0.5f * std::cos (juce::MathConstants<float>::pi * (1.0f - t) / fadeFraction);

            return 1.0f;
        }
    }

    void ReverseReverbEngine::prepare (const juce::dsp::ProcessSpec& spec)
    {
        sampleRate = spec.sampleRate;
        // At 48 kHz this is floor(0.9 × 48000) + 8 = 43208 samples, the ceiling every window
        // length is clamped to.
        maxLength = (int) std::floor (msToSeconds (reverse.longestWindowMs) * sampleRate) + 8;

        // reset() clears the windows and places the channels' positions.
        for (auto& channel : channels)
            for (auto& buffer : channel.buffers)
                buffer.setSize (1, maxLength);

        nextWindowLength = juce::jlimit (1, maxLength, (int) std::floor (msToSamples (reverse.startWindowMs, sampleRate)));
        updateGain();
        reset();
    }

    void ReverseReverbEngine::reset()
    {
        for (size_t c = 0; c < channels.size(); ++c)
        {
            auto& channel = channels[c];
            for (auto& buffer : channel.buffers)
                buffer.clear();

            channel.writeBuffer = 0;
            channel.windowLength = nextWindowLength;
            // The offset places the right channel's window swaps and fades at different moments
            // from the left's.
            channel.position = c == 0 ? 0 : nextWindowLength / 2;   // the right runs half a window behind
            channel.feedback = 0.0f;
        }
    }

    void ReverseReverbEngine::setSize (float size)
    {
        // Size is clamped to 0..1 first; Size 0.5 gives 600 ms, which is 28800 samples at 48 kHz.
        const auto windowMs =
            reverse.shortestWindowMs + (reverse.longestWindowMs - reverse.shortestWindowMs) * (double) clampSetting (size, 0.0f, 1.0f);
        nextWindowLength = juce::jlimit (1, maxLength, (int) std::floor (msToSamples (windowMs, sampleRate)));
        updateGain();
    }

    void ReverseReverbEngine::setDecay (float newDecaySeconds)
    {
        decaySeconds = clampDecay (newDecaySeconds);
        updateGain();
    }

    void ReverseReverbEngine::setDamping (float damping)
    {
        dampingBlend = reverse.maxDampingBlend * clampSetting (damping, 0.0f, 1.0f);
    }

    void ReverseReverbEngine::updateGain()
    {
        // One pass is one window.
        feedbackGain = std::min (gainForT60 ((double) nextWindowLength, decaySeconds, sampleRate), reverse.maxFeedback);
    }

    float ReverseReverbEngine::processChannelSample (ReverseChannel& channel, float input) noexcept
    {
        const auto n = channel.windowLength;

        // The new sample mixes the bounded input with the filtered feedback of earlier outputs, so
        // each window also holds what was played backwards in the one before.
        channel.buffers[(size_t) channel.writeBuffer].setSample (0, channel.position,
                                                                 boundedInput (input) + feedbackGain * channel.feedback);
        // Reads the other buffer from its far end: position 0 takes sample n - 1, so the previous
        // window plays reversed; the max keeps the index at 0 or above.
        const auto q = channel.buffers[(size_t) (1 - channel.writeBuffer)].getSample (0, std::max (0, n - 1 - channel.position));
        // The fade is applied after the read and before the feedback, so the returns carry the
        // fades too.
        const auto out = q * fadeWeight (channel.position, n);

        channel.feedback = (1.0f - dampingBlend) * out + dampingBlend * channel.feedback;

        if (++channel.position >= n)
        {
            // Swapping here makes the buffer just filled the one read backwards next, and a new
            // Size takes effect only at this point, never mid-window.
            channel.writeBuffer = 1 - channel.writeBuffer;
            channel.windowLength = nextWindowLength;
            channel.position = 0;
        }

        return out;
    }

    void ReverseReverbEngine::process (juce::dsp::AudioBlock<float>& block)
    {
        const auto n = block.getNumSamples();
        auto* left = block.getChannelPointer (0);
        auto* right = block.getNumChannels() > 1 ? block.getChannelPointer (1) : nullptr;

        for (size_t i = 0; i < n; ++i)
        {
            left[i] = processChannelSample (channels[0], left[i]);

            if (right != nullptr)
                right[i] = processChannelSample (channels[1], right[i]);
        }
    }
}
