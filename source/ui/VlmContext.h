#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "dsp/vocabulary/ReverbType.h"
#include "state/Parameters.h"

#include <algorithm>
#include <array>
#include <functional>

namespace vlm
{
    class ReverbPluginAudioProcessor;
}

namespace vlm::ui
{
    /** What a displayed value stands for; decides its text and how typed text is read back. */
    enum class ParamKind : int
    {
        PreDelay = 0,   // ms
        Size,           // 0..1
        Decay,          // ms
        Damping,        // 0..1
        Width,          // 0..1, 0.5 = neutral
        Mix,            // 0..1
        Gain,           // dB
        Frequency       // Hz
    };

    /** One knob of a band bay: its label, the band parameter's ID suffix and its kind. */
    struct Cell
    {
        const char* label;
        const char* suffix;
        ParamKind kind;
    };

    /** A band's six knobs in the order the surface creates them (the cell index). */
    inline constexpr std::array<Cell, 6> cells { {
        { "PRE-DELAY", ParamIDs::preDelayMs, ParamKind::PreDelay },
        { "SIZE", ParamIDs::size, ParamKind::Size },
        { "DECAY", ParamIDs::decay, ParamKind::Decay },
        { "DAMPING", ParamIDs::damping, ParamKind::Damping },
        { "WIDTH", ParamIDs::width, ParamKind::Width },
        { "MIX", ParamIDs::dryWet, ParamKind::Mix },
    } };

    /** Every knob turns a number of the band parameter table. */
    static_assert (std::all_of (cells.begin(), cells.end(),
                                [] (const Cell& cell)
                                {
        const auto row = bandParameterIndex (cell.suffix);
        return row >= 0 && bandParameterSpecs[(size_t) row].kind == BandParameterSpec::Kind::number;
    }));

    /** The surface's own band names; the host-facing parameter names use BandDefs::names. */
    inline constexpr std::array<const char*, BandDefs::count> bandNames { "LOW", "LOW-MID", "HIGH-MID", "HIGH" };

    /** Algorithm names in ReverbType order (the surface upper-cases them when drawing). */
    inline constexpr const auto& typeNames = ReverbTypeInfo::names;

    inline constexpr int numBands = BandDefs::count;
    inline constexpr int numCrossovers = numBands - 1;
    inline constexpr int numCells = (int) cells.size();   // knobs per band
    inline constexpr int numAlgorithms = ReverbTypeInfo::count;

    //==============================================================================
    // The frequency axis shared by the surface and the display: 20 Hz to 20 kHz, logarithmic,
    // across the width of layout::r_display.

    /** Canvas x of a frequency; everything below 20 Hz sits at the left edge. */
    float xForFrequency (float hz);

    /** Frequency at a canvas x, 20 Hz left of the axis and 20 kHz right of it. */
    float frequencyForX (float x);

    //==============================================================================
    /** The surface's only way to the parameters and to the editor's value entry and hint line.
        Values are never cached: every query reads its parameter when called, so the surface
        always shows what the host, presets and the audio thread see. The parameter objects
        themselves live as long as the processor, so they are looked up once. */
    class Context
    {
    public:
        explicit Context (ReverbPluginAudioProcessor&);

        /** A parameter by its full ID, or nullptr. */
        juce::RangedAudioParameter* parameter (const juce::String& id) const;

        /** A band's parameter by its ID suffix, or nullptr for a band or suffix that has none. */
        juce::RangedAudioParameter* bandParameter (int band, const juce::String& suffix) const;

        /** Crossover point 0, 1 or 2 (low, middle, high), or nullptr for any other index. */
        juce::RangedAudioParameter* crossoverParameter (int index) const;

        float bandValue (int band, const juce::String& suffix) const;
        int typeOf (int band) const;
        bool bandEnabled (int band) const;
        bool bandSolo (int band) const;

        /** Lit on the surface: the band's reverb is on and no other band's solo silences it. */
        bool audible (int band) const;

        /** Crossover point in Hz; index 0, 1, anything else for the low, middle and high point. */
        float crossover (int index) const;

        /** Moves crossover `index` (0..2) as close to `hz` as the handles' spacing allows. No
            change gesture is opened here: a drag brackets many of these calls in one. */
        void setCrossover (int index, float hz);

        ReverbPluginAudioProcessor& processor;

        /** Opens the value-entry overlay (title, current text, accept callback). May be empty. */
        std::function<void (const juce::String&, const juce::String&, std::function<void (const juce::String&)>)> requestValue;

        /** Shows a text on the hint line. May be empty. */
        std::function<void (const juce::String&)> showHint;

    private:
        std::array<std::array<juce::RangedAudioParameter*, numBandParameters>, BandDefs::count> bandParameters {};
        std::array<juce::RangedAudioParameter*, 3> crossoverParameters {};

        JUCE_DECLARE_NON_COPYABLE (Context)
    };

    //==============================================================================
    /** The display text of a real value, the same text the host shows for that parameter. */
    juce::String formatValue (ParamKind kind, float value);

    /** The real value a typed text stands for: the first number in it, read in the unit the text
        names (or the display's unit). Not limited to any range. */
    double parseDisplayValue (ParamKind kind, const juce::String& text);

    /** Accept callback for a typed crossover frequency; the spacing rule of setCrossover applies. */
    std::function<void (const juce::String&)> editCrossover (Context& context, int index);
}
