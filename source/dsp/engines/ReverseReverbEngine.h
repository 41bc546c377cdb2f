#pragma once

#include "dsp/engines/IReverbEngine.h"

namespace vlm
{
    /** Reversed swells: each channel records its input in windows of 300 to 900 ms while playing the
        previous window backwards, with raised-cosine fades at both ends. Part of what plays is fed
        back into the recording, so each window returns, reversed again, quieter each time. */
    class ReverseReverbEngine : public IReverbEngine
    {
    public:
        void prepare (const juce::dsp::ProcessSpec& spec) override;
        void reset() override;
        void process (juce::dsp::AudioBlock<float>& block) override;
        void setSize (float size) override;
        void setDecay (float decaySeconds) override;
        void setDamping (float damping) override;
        ReverbType getType() const override { return ReverbType::Reverse; }

        struct ReverseChannel
        {
            std::array<juce::AudioBuffer<float>, 2> buffers;
            int writeBuffer = 0;
            int position = 0;
            int windowLength = 1;
            float feedback = 0.0f;
        };

        int getNextWindowLength() const noexcept { return nextWindowLength; }
        float getFeedbackGain() const noexcept { return feedbackGain; }
        float getDampingBlend() const noexcept { return dampingBlend; }
        const ReverseChannel& getChannel (int c) const { return channels[(size_t) c]; }

    private:
        float processChannelSample (ReverseChannel& channel, float input) noexcept;
        void updateGain();

        std::array<ReverseChannel, 2> channels;
        double sampleRate = 44100.0;
        int maxLength = 1;
        int nextWindowLength = 1;
        float decaySeconds = 1.0f;
        float feedbackGain = 0.25f;   // what a played window returns into the recording
        float dampingBlend = 0.3f;    // the feedback's one-pole low-pass: y = b y + (1 - b) x
    };
}
