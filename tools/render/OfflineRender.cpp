/*
 * Sets up a processor from the options, checks its crossovers and runs it offline over a source,
 * with a progress line on stderr. configure has to come before render so the audio uses the
 * restored state, preset and settings; crossovers reads the parameters that result, and
 * crossoverNote compares them with what MultibandReverb::limitSplitFrequencies makes of them at
 * the render's rate.
 */
#include "OfflineRender.h"

#include "ParameterSetting.h"
#include "PresetByName.h"
#include "dsp/blocks/filters/Nyquist.h"
#include "state/ParameterIDs.h"
#include "state/StateBlob.h"

#include <iostream>

using namespace vlm;

Refusal OfflineRender::configure (ReverbPluginAudioProcessor& processor, const RenderOptions& options)
{
    // A default File means no --state was given.
    if (options.stateFile != juce::File())
    {
        juce::MemoryBlock state;
        if (! options.stateFile.loadFileAsData (state))
            return { "cannot read the state file " + options.stateFile.getFullPathName() };

        // The blob is checked before setStateInformation sees it, so a file that is not a saved
        // state is refused instead of applied.
        if (StateBlob::unwrap (state.getData(), (int) state.getSize()) == nullptr)
            return { options.stateFile.getFullPathName() + " is not a saved plug-in state" };

        processor.setStateInformation (state.getData(), (int) state.getSize());
    }

    if (options.preset.isNotEmpty())
        if (auto refusal = PresetByName::load (processor.getPresetManager(), options.preset); refusal.refused())
            return refusal;

    // Each --set runs after the preset and so overrides it; a bad setting is a usage error, unlike
    // the file and preset refusals.
    for (const auto& setting : options.settings)
        if (auto problem = ParameterSetting::apply (processor, setting); problem.isNotEmpty())
            return { problem, CommandLine::usageError };

    return {};
}

std::array<float, 3> OfflineRender::crossovers (ReverbPluginAudioProcessor& processor)
{
    std::array<float, 3> hz {};
    const std::array<const char*, 3> ids { ParamIDs::crossoverFreq1, ParamIDs::crossoverFreq2, ParamIDs::crossoverFreq3 };

    for (size_t i = 0; i < ids.size(); ++i)
        hz[i] = processor.apvts.getRawParameterValue (ids[i])->load();

    return hz;
}

namespace
{
    /** To a tenth of a hertz, which is all a frequency typed or stored carries: "5512.5", "5000". */
    juce::String hertz (double value)
    {
        // One decimal, then trimming: 5000.0 becomes "5000." and then "5000", while 5512.5 stays.
        return juce::String (value, 1).trimCharactersAtEnd ("0").trimCharactersAtEnd (".");
    }

    juce::String hertz (const std::array<float, 3>& splits)
    {
        return hertz (splits[0]) + ", " + hertz (splits[1]) + " and " + hertz (splits[2]) + " Hz";
    }
}

juce::String OfflineRender::crossoverNote (const std::array<float, 3>& given, double sampleRate)
{
    const auto used = MultibandReverb::limitSplitFrequencies (given[0], given[1], given[2], sampleRate);
    // Splits the limiter leaves as given need no note.
    if (used == given)
        return {};

    const auto top = nyquistLimit (sampleRate);
    juce::StringArray what;

    // Both reasons can hold at once; when neither does, the change can only come from the minimum
    // spacing.
    if (given[1] < given[0] || given[2] < given[1])
        what.add ("out of order");

    if (std::max ({ given[0], given[1], given[2] }) > top)
        what.add ("above " + hertz (top) + " Hz");

    if (what.isEmpty())
        what.add ("closer together than the crossover takes them");

    return "the crossovers " + hertz (given) + " are " + what.joinIntoString (" and ") + ": at " + hertz (sampleRate)
           + " Hz the sound splits at " + hertz (used)
           + " (each split at least 5 % above the one below, from 20 Hz to 0.49 x the rate); the parameters keep the values given";
}

juce::AudioBuffer<float> OfflineRender::render (ReverbPluginAudioProcessor& processor, const Source& source, int blockSize,
                                                double tailSeconds, const std::function<void (int, int)>& afterBlock)
{
    // Rounded up: a 2.5 s tail at 44100 Hz adds 110250 frames after the input.
    const auto tailSamples = (int) std::ceil (tailSeconds * source.sampleRate);
    const auto total = source.audio.getNumSamples() + tailSamples;

    juce::AudioBuffer<float> out (2, total);
    out.clear();

    // Output channel c copies source channel min(c, last), so mono feeds both channels and any
    // channel past the second is dropped.
    for (int c = 0; c < 2; ++c)
        out.copyFrom (c, 0, source.audio, juce::jmin (c, source.audio.getNumChannels() - 1), 0, source.audio.getNumSamples());

    processor.setRateAndBufferSizeDetails (source.sampleRate, blockSize);
    processor.prepareToPlay (source.sampleRate, blockSize);

    juce::MidiBuffer midi;

    for (int start = 0; start < total; start += blockSize)
    {
        const auto n = juce::jmin (blockSize, total - start);
        // The block is a view into out from start, so processing writes in place; the last block
        // may be shorter than blockSize.
        juce::AudioBuffer<float> block (out.getArrayOfWritePointers(), 2, start, n);
        processor.processBlock (block, midi);

        if (afterBlock)
            afterBlock (start + n, total);
    }

    processor.releaseResources();
    return out;
}

void OfflineRender::ProgressLine::update (const juce::String& text)
{
    const auto now = Clock::now();
    // Nothing draws in the first two seconds after construction, then at most every 500 ms;
    // lastDrawn starts at the clock's epoch, so the first update past two seconds draws.
    if (now - started > std::chrono::seconds (2) && now - lastDrawn > std::chrono::milliseconds (500))
    {
        draw (text);
        lastDrawn = now;
    }
}

void OfflineRender::ProgressLine::interrupt (const juce::String& line)
{
    if (shown)
        std::cerr << "\r" << juce::String::repeatedString (" ", width) << "\r";

    std::cerr << line << std::endl;

    // The progress line comes back at the next update.
    shown = false;
    // A reset lastDrawn lets the next update redraw at once.
    lastDrawn = {};
}

void OfflineRender::ProgressLine::finish (const juce::String& text)
{
    // Draws the final text even if the last draw was under 500 ms ago, but prints nothing for a
    // run too short to have shown a line.
    if (everShown)
    {
        draw (text);
        std::cerr << std::endl;
    }
}

void OfflineRender::ProgressLine::draw (const juce::String& text)
{
    // Blanks over whatever a longer line left behind.
    std::cerr << "\r" << text << juce::String::repeatedString (" ", juce::jmax (0, width - text.length())) << std::flush;
    // Kept so the next draw or interrupt can blank this text.
    width = text.length();
    shown = everShown = true;
}
