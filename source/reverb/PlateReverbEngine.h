#pragma once

#include "Biquad.h"
#include "DiffuserAllpass.h"
#include "HermiteDelayLine.h"
#include "IReverbEngine.h"
#include "PresenceFilter.h"
#include "SineRotator.h"
#include "StereoDiffuser.h"

/** A plate: a figure-of-eight tank of two halves (two all-passes and a long delay each), each
    half's damped, DC-blocked output feeding the other; the output is taken from taps inside both
    tank delays. Slow oscillators move one all-pass and one tank read in each half. */
class PlateReverbEngine : public IReverbEngine
{
public:
    PlateReverbEngine();

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void reset() override;
    void process (juce::dsp::AudioBlock<float>& block) override;
    void setSize (float size) override;
    void setDecay (float decaySeconds) override;
    void setDamping (float damping) override;
    ReverbType getType() const override { return ReverbType::Plate; }
    bool canSkipSilence() const noexcept override { return true; }
    void skipSilence (int numSamples) noexcept override;

    float getTargetDelay (int tank) const noexcept { return targets[(size_t) tank]; }
    float getCurrentDelay (int tank) const noexcept { return tanks[(size_t) tank].current; }
    float getGain (int tank) const noexcept        { return gains[(size_t) tank]; }
    float getDampingCoefficient() const noexcept   { return a; }

private:
    struct Tank
    {
        DiffuserAllpass first, second;   // AP1 and AP2, or AP3 and AP4
        HermiteDelayLine delay;
        SineRotator oscillator;
        float nominalSamples = 0.0f, firstDelaySamples = 0.0f, firstModulationSamples = 0.0f;
        float readModulationSamples = 0.0f, allpassSeconds = 0.0f;
        float current = 0.0f;            // 0 until the first sample after a reset
        float damped = 0.0f;
        double dcOut = 0.0;
    };

    void updateGains();

    /** Starts the glides at their targets on the first sample after a reset. */
    void startGlides() noexcept;

    /** Moves a tank's glide and oscillator on by one sample; returns the oscillator's value. */
    float moveTank (size_t t) noexcept;

    float readTank (const Tank& tank, float delay) const noexcept;

    Biquad midLowPass, sideLowPass;
    StereoDiffuser<8> diffuser;
    std::array<Tank, 2> tanks;
    std::array<DiffuserAllpass, 4> outputAllpasses;   // left pair, right pair
    PresenceFilter presence;

    std::array<float, 2> targets {}, gains {};
    float size = 0.5f, decaySeconds = 1.5f, a = 0.3f;
    double sampleRate = 44100.0, dcCoefficient = 0.0;
};
