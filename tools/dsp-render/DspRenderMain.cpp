// velmora-dsp-render: the audio path alone (MultibandReverb, without the plug-in) rendering a fixed
// set of cases, and the comparison of two such sets. Builds that cannot run the plug-in (another
// processor, under emulation) or need not build it again (other lane and clone settings) show with
// it that they sound as the main build does.
//
//   velmora-dsp-render render PRESET_DIR OUT_DIR
//   velmora-dsp-render compare RECORDED_DIR RENDERED_DIR [TOLERANCE]

#include "CommandLine.h"
#include "DemoSignal.h"
#include "dsp/MultibandReverb.h"
#include "state/BandParameterSpecs.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

using namespace vlm;

namespace
{
    // The demo phrase's first two seconds and a second of tail: enough for every engine's loop to
    // be well under way, short enough to render under emulation.
    constexpr double sampleRate = 48000.0;
    constexpr double inputSeconds = 2.0;
    constexpr double tailSeconds = 1.0;
    constexpr int numBands = MultibandSettings::numBands;

    constexpr const char* helpText =
        R"(velmora-dsp-render: the audio path alone, without the plug-in, rendering a fixed set of cases
(the defaults, every engine as it starts and with its settings moved, the engines side by side,
every preset in PRESET_DIR) as raw 32-bit floats, and comparing two such sets.

usage: velmora-dsp-render render PRESET_DIR OUT_DIR
       velmora-dsp-render compare RECORDED_DIR RENDERED_DIR [TOLERANCE]

compare passes when every recorded render is rendered again bit for bit, or with no sample further
than TOLERANCE from the recorded one; it prints a line for each render that differs or is missing.

Exit status: 0 done (renders written, or the comparison passed), 1 a run that failed (a render
that differs, a folder that is missing or cannot be written), 2 a wrong command line.
)";

    struct Case
    {
        std::string name;
        MultibandSettings settings;
        int blockSize = 512;
    };

    /** Sets the path's setting for a parameter ID, as the processor reads the parameter; false for
        an ID the path does not take. */
    bool apply (MultibandSettings& settings, std::string_view id, float value)
    {
        const std::pair<const char*, float*> globals[] {
            { ParamIDs::crossoverFreq1, &settings.crossoverHz[0] },   { ParamIDs::crossoverFreq2, &settings.crossoverHz[1] },
            { ParamIDs::crossoverFreq3, &settings.crossoverHz[2] },   { ParamIDs::masterInputGainDb, &settings.inputGainDb },
            { ParamIDs::masterOutputGainDb, &settings.outputGainDb },
        };

        for (const auto& [globalId, setting] : globals)
        {
            if (id == globalId)
            {
                *setting = value;
                return true;
            }
        }

        // "band" + index + "." + suffix
        if (id.size() < 7 || ! id.starts_with ("band") || id[5] != '.' || id[4] < '0' || id[4] >= '0' + numBands)
            return false;

        const auto band = (size_t) (id[4] - '0');
        const auto suffix = id.substr (6);

        if (suffix == ParamIDs::solo)
        {
            settings.soloed[band] = value > 0.5f;
            return true;
        }

        for (const auto& spec : bandParameterSpecs)
        {
            if (spec.setting != nullptr && suffix == spec.suffix)
            {
                settings.bands[band].*spec.setting = value;
                return true;
            }
        }

        return false;
    }

    MultibandSettings withValues (std::initializer_list<std::pair<std::string, float>> values, MultibandSettings settings = {})
    {
        for (const auto& [id, value] : values)
            if (! apply (settings, id, value))
                std::abort();   // a mistyped case

        return settings;
    }

    std::string bandId (size_t band, const char* suffix)
    {
        return "band" + std::to_string (band) + "." + suffix;
    }

    /** The cases the plug-in's render check has: the defaults, every engine on every band, as they
        start and with every band setting moved, the engines side by side with solo and a bypassed
        band, and every factory preset. */
    std::vector<Case> cases (const juce::File& presetDir, juce::String& problem)
    {
        std::vector<Case> list { { "default", {} } };

        for (int type = 0; type < ReverbTypeInfo::count; ++type)
        {
            MultibandSettings all, moved;

            for (size_t b = 0; b < (size_t) numBands; ++b)
            {
                all.bands[b].reverbType = (float) type;
                moved.bands[b] = { .enabled = 1.0f,
                                   .reverbType = (float) type,
                                   .preDelayMs = (float) b * 17.0f + 3.0f,
                                   .size = 0.8f + 0.01f * (float) b,
                                   .decayMs = (float) b * 900.0f + 700.0f,
                                   .damping = 0.2f + 0.01f * (float) b,
                                   .width = 0.4f + 0.01f * (float) b,
                                   .dryWet = 0.6f + 0.01f * (float) b };
            }

            list.push_back ({ "engine" + std::to_string (type), all });
            list.push_back ({ "engine" + std::to_string (type) + "-moved", moved, 37 });
        }

        list.push_back ({ "mixed",
                          withValues ({ { bandId (0, ParamIDs::reverbType), 2.0f },
                                        { bandId (1, ParamIDs::reverbType), 4.0f },
                                        { bandId (2, ParamIDs::reverbType), 6.0f },
                                        { bandId (3, ParamIDs::reverbType), 8.0f },
                                        { ParamIDs::crossoverFreq1, 180.0f },
                                        { ParamIDs::crossoverFreq2, 1500.0f },
                                        { ParamIDs::crossoverFreq3, 7000.0f },
                                        { bandId (1, ParamIDs::solo), 1.0f },
                                        { bandId (2, ParamIDs::solo), 1.0f },
                                        { bandId (3, ParamIDs::enabled), 0.0f } }),
                          1 });

        auto presets = presetDir.findChildFiles (juce::File::findFiles, false, "*.xml");
        presets.sort();

        if (presets.isEmpty())
            problem = "no presets in " + presetDir.getFullPathName();

        for (const auto& file : presets)
        {
            const auto xml = juce::XmlDocument::parse (file);
            MultibandSettings settings;

            if (xml == nullptr)
                problem = file.getFileName() + " is not XML";
            else
                for (const auto* param : xml->getChildWithTagNameIterator ("PARAM"))
                    apply (settings, param->getStringAttribute ("id").toStdString(), (float) param->getDoubleAttribute ("value"));

            const auto name =
                file.getFileNameWithoutExtension().retainCharacters ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
            list.push_back ({ "preset-" + name.toStdString(), settings });
        }

        return list;
    }

    /** Why `dir` cannot be read as a folder of renders or presets, or nothing. */
    std::string notAFolder (const juce::File& dir)
    {
        const auto name = dir.getFullPathName().toStdString();

        if (! dir.exists())
            return "no such folder " + name;

        return dir.isDirectory() ? std::string() : name + " is not a folder";
    }

    int failWith (const std::string& message)
    {
        std::cerr << "velmora-dsp-render: " << message << std::endl;
        return CommandLine::failed;
    }

    juce::AudioBuffer<float> render (const juce::AudioBuffer<float>& demo, const Case& c)
    {
        const auto inputLength = std::min (demo.getNumSamples(), (int) (inputSeconds * sampleRate));
        const auto total = inputLength + (int) (tailSeconds * sampleRate);
        juce::AudioBuffer<float> audio (2, total);
        audio.clear();
        for (int ch = 0; ch < 2; ++ch)
            audio.copyFrom (ch, 0, demo, ch, 0, inputLength);

        // As the processor runs the path: with denormals flushed to zero.
        const juce::ScopedNoDenormals noDenormals;
        MultibandReverb path;
        path.prepare ({ sampleRate, (juce::uint32) c.blockSize, 2 }, c.settings);

        for (int start = 0; start < total; start += c.blockSize)
        {
            juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), 2, start, std::min (c.blockSize, total - start));
            path.process (block, 2, c.settings);
        }

        return audio;
    }

    /** Channel after channel, as 32-bit floats in the machine's order (little-endian on every
        processor Velmora is built for). */
    bool write (const juce::File& file, const juce::AudioBuffer<float>& audio)
    {
        file.deleteFile();
        juce::FileOutputStream out (file);

        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
            if (! out.write (audio.getReadPointer (ch), sizeof (float) * (size_t) audio.getNumSamples()))
                return false;

        out.flush();
        return out.getStatus().wasOk();
    }

    std::vector<float> read (const juce::File& file)
    {
        juce::MemoryBlock data;
        file.loadFileAsData (data);
        std::vector<float> samples (data.getSize() / sizeof (float));
        std::memcpy (samples.data(), data.getData(), samples.size() * sizeof (float));
        return samples;
    }

    int renderAll (const juce::File& presetDir, const juce::File& outDir)
    {
        if (const auto problem = notAFolder (presetDir); ! problem.empty())
            return failWith (problem);

        juce::String problem;
        const auto list = cases (presetDir, problem);
        if (problem.isNotEmpty())
            return failWith (problem.toStdString());

        if (! outDir.createDirectory())
            return failWith ("cannot create " + outDir.getFullPathName().toStdString());

        const auto demo = DemoSignal::generate (sampleRate);

        // The cases are independent: a worker per core takes the next one until none is left.
        std::atomic<size_t> next { 0 };
        std::atomic<bool> written { true };
        std::vector<std::thread> workers (std::max (1u, std::thread::hardware_concurrency()));

        for (auto& worker : workers)
            worker = std::thread (
                [&]
                {
                for (auto i = next++; i < list.size(); i = next++)
                    if (! write (outDir.getChildFile (list[i].name + ".f32"), render (demo, list[i])))
                        written = false;
            });

        for (auto& worker : workers)
            worker.join();

        if (! written)
            return failWith ("cannot write into " + outDir.getFullPathName().toStdString());

        std::cout << "velmora-dsp-render: rendered " << list.size() << " cases into " << outDir.getFullPathName() << std::endl;
        return CommandLine::done;
    }

    /** Every recorded render against the same one rendered again: bit for bit, or no sample
        further apart than the tolerance. */
    int compareAll (const juce::File& recordedDir, const juce::File& renderedDir, double tolerance)
    {
        for (const auto& dir : { recordedDir, renderedDir })
            if (const auto problem = notAFolder (dir); ! problem.empty())
                return failWith (problem);

        auto recorded = recordedDir.findChildFiles (juce::File::findFiles, false, "*.f32");
        recorded.sort();

        if (recorded.isEmpty())
            return failWith ("no renders in " + recordedDir.getFullPathName().toStdString());

        int failed = 0, identical = 0;

        for (const auto& file : recorded)
        {
            const auto name = file.getFileNameWithoutExtension();
            const auto again = renderedDir.getChildFile (file.getFileName());
            const auto a = read (file);
            const auto b = again.existsAsFile() ? read (again) : std::vector<float> {};

            if (! again.existsAsFile() || a.size() != b.size())
            {
                std::cout << name << ": " << (again.existsAsFile() ? "lengths differ" : "missing") << std::endl;
                ++failed;
                continue;
            }

            if (std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0)
            {
                ++identical;
                continue;
            }

            // A NaN where the other has a number is as far apart as samples can be.
            double largest = 0.0;
            for (size_t i = 0; i < a.size(); ++i)
            {
                const auto nans = (int) std::isnan (a[i]) + (int) std::isnan (b[i]);
                const auto difference = nans == 0 ? std::abs ((double) a[i] - (double) b[i]) : nans == 1 ? HUGE_VAL : 0.0;
                largest = std::max (largest, difference);
            }

            const auto within = largest <= tolerance;
            std::cout << name << ": " << (within ? "within tolerance" : "differs") << ", largest difference " << largest << std::endl;
            failed += within ? 0 : 1;
        }

        std::cout << "velmora-dsp-render: " << recorded.size() << " renders, " << identical << " identical, "
                  << (int) recorded.size() - identical - failed << " within " << tolerance << ", " << failed << " failed" << std::endl;
        return failed == 0 ? CommandLine::done : CommandLine::failed;
    }
}

int main (int argc, char** argv)
{
    const std::vector<std::string_view> args (argv + 1, argv + argc);

    for (const auto arg : args)
        if (arg == "--help" || arg == "-h")
            return std::cout << helpText, CommandLine::done;

    const auto refuse = [] (const std::string& message)
    { return std::cerr << "velmora-dsp-render: " << message << std::endl, CommandLine::usageError; };

    // A negative TOLERANCE is a number, refused below for what it is.
    for (const auto arg : args)
        if (arg.size() > 1 && arg[0] == '-' && ! CommandLine::isDecimalNumber (arg))
            return refuse ("unknown option " + std::string (arg) + " (see --help)");

    if (args.empty())
        return refuse ("render or compare? (see --help)");

    const auto mode = args[0];
    const auto path = [&] (size_t i)
    { return juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (std::string (args[i]))); };

    // Each command's form, and how many words may follow it.
    const auto form = [&] (const char* usage, size_t fewest, size_t most) -> std::optional<int>
    {
        if (args.size() - 1 > most)
            return refuse ("unexpected argument '" + std::string (args[most + 1]) + "' (usage: velmora-dsp-render " + usage + ")");

        if (args.size() - 1 < fewest)
            return refuse (std::string ("usage: velmora-dsp-render ") + usage);

        return std::nullopt;
    };

    if (mode == "render")
    {
        if (const auto refused = form ("render PRESET_DIR OUT_DIR", 2, 2))
            return *refused;

        return renderAll (path (1), path (2));
    }

    if (mode == "compare")
    {
        if (const auto refused = form ("compare RECORDED_DIR RENDERED_DIR [TOLERANCE]", 2, 3))
            return *refused;

        const auto tolerance = args.size() == 4 ? std::strtod (std::string (args[3]).c_str(), nullptr) : 0.0;
        if (args.size() == 4 && (! CommandLine::isDecimalNumber (args[3]) || ! (tolerance >= 0.0)))
            return refuse ("TOLERANCE is a number of 0 or more (got '" + std::string (args[3]) + "')");

        return compareAll (path (1), path (2), tolerance);
    }

    return refuse ("unknown command '" + std::string (mode) + "': render or compare (see --help)");
}
