#pragma once

#include "dsp/blocks/delays/DelayLine.h"
#include "dsp/engines/NetworkReverbEngine.h"

namespace vlm
{
    /** The classic gated reverb: a dense network whose output is switched by a gate keyed from the
        dry input, held open while it plays and for a hold time after, then shut fast. The network's
        input is delayed 5 ms so the gate is already open when the sound arrives. */
    class GatedReverbEngine : public NetworkReverbEngine<8>
    {
    public:
        GatedReverbEngine();

        void prepare (const juce::dsp::ProcessSpec& spec) override;
        void reset() override;
        void process (juce::dsp::AudioBlock<float>& block) override;
        void setSize (float size) override;
        ReverbType getType() const override { return ReverbType::Gated; }

        /** A closed gate hides a tank that may still ring for seconds. */
        bool canSkipSilence() const noexcept override { return false; }

        static constexpr float threshold = 0.015f;   // about -36.5 dBFS

        int getHoldSamples() const noexcept { return holdSamples; }
        float getGateGain() const noexcept { return gateGain; }

    private:
        using LookAheadLine = LinearDelayLine;

        LookAheadLine midLine, sideLine;
        float lookAhead = 0.0f;
        float envelope = 0.0f, attack = 0.0f, release = 0.0f;
        float gateGain = 0.0f, open = 0.0f, close = 0.0f;
        int holdSamples = 0, holdCounter = 0;
        double sampleRate = 44100.0;
    };
}
