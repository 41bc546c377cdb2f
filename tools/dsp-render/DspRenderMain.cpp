// velmora-dsp-render: the audio path alone (MultibandReverb, without the plug-in) rendering a fixed
// set of cases, and the comparison of two such sets. Builds that cannot run the plug-in (another
// processor, under emulation) or need not build it again (other lane and clone settings) show with
// it that they sound as the main build does.
//
//   velmora-dsp-render render PRESET_DIR OUT_DIR
//   velmora-dsp-render compare RECORDED_DIR RENDERED_DIR [TOLERANCE]

#include "CommandLine.h"
#include "DemoSignal.h"
#include "RenderCases.h"
#include "dsp/MultibandReverb.h"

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

    juce::AudioBuffer<float> render (const juce::AudioBuffer<float>& demo, const RenderCases::Case& c)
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
        const auto list = RenderCases::all (presetDir, problem);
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

    /** How far apart two renders of one length are: their largest difference in any sample. A
        NaN where the other has a number is as far apart as samples can be. */
    double largestDifference (const std::vector<float>& a, const std::vector<float>& b)
    {
        double largest = 0.0;
        for (size_t i = 0; i < a.size(); ++i)
        {
            const auto nans = (int) std::isnan (a[i]) + (int) std::isnan (b[i]);
            const auto difference = nans == 0 ? std::abs ((double) a[i] - (double) b[i]) : nans == 1 ? HUGE_VAL : 0.0;
            largest = std::max (largest, difference);
        }

        return largest;
    }

    enum class Verdict
    {
        identical,
        withinTolerance,
        failed
    };

    /** A recorded render against the same one rendered again; says on a line of its own how it
        differs, if it does. */
    Verdict compareOne (const juce::File& recorded, const juce::File& renderedDir, double tolerance)
    {
        const auto name = recorded.getFileNameWithoutExtension();
        const auto again = renderedDir.getChildFile (recorded.getFileName());
        const auto a = read (recorded);
        const auto b = again.existsAsFile() ? read (again) : std::vector<float> {};

        if (! again.existsAsFile() || a.size() != b.size())
        {
            std::cout << name << ": " << (again.existsAsFile() ? "lengths differ" : "missing") << std::endl;
            return Verdict::failed;
        }

        if (std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0)
            return Verdict::identical;

        const auto largest = largestDifference (a, b);
        const auto within = largest <= tolerance;
        std::cout << name << ": " << (within ? "within tolerance" : "differs") << ", largest difference " << largest << std::endl;
        return within ? Verdict::withinTolerance : Verdict::failed;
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
            const auto verdict = compareOne (file, renderedDir, tolerance);
            identical += verdict == Verdict::identical ? 1 : 0;
            failed += verdict == Verdict::failed ? 1 : 0;
        }

        std::cout << "velmora-dsp-render: " << recorded.size() << " renders, " << identical << " identical, "
                  << (int) recorded.size() - identical - failed << " within " << tolerance << ", " << failed << " failed" << std::endl;
        return failed == 0 ? CommandLine::done : CommandLine::failed;
    }

    using Words = std::vector<std::string_view>;

    int refuse (const std::string& message)
    {
        std::cerr << "velmora-dsp-render: " << message << std::endl;
        return CommandLine::usageError;
    }

    juce::File inWorkingFolder (std::string_view name)
    {
        return juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (std::string (name)));
    }

    /** A command's form: refuses more than `most` or fewer than `fewest` words after it. */
    std::optional<int> refusedForm (const Words& args, const char* usage, size_t fewest, size_t most)
    {
        if (args.size() - 1 > most)
            return refuse ("unexpected argument '" + std::string (args[most + 1]) + "' (usage: velmora-dsp-render " + usage + ")");

        if (args.size() - 1 < fewest)
            return refuse (std::string ("usage: velmora-dsp-render ") + usage);

        return std::nullopt;
    }

    int renderCommand (const Words& args)
    {
        if (const auto refused = refusedForm (args, "render PRESET_DIR OUT_DIR", 2, 2))
            return *refused;

        return renderAll (inWorkingFolder (args[1]), inWorkingFolder (args[2]));
    }

    int compareCommand (const Words& args)
    {
        if (const auto refused = refusedForm (args, "compare RECORDED_DIR RENDERED_DIR [TOLERANCE]", 2, 3))
            return *refused;

        const auto tolerance = args.size() == 4 ? std::strtod (std::string (args[3]).c_str(), nullptr) : 0.0;
        if (args.size() == 4 && (! CommandLine::isDecimalNumber (args[3]) || ! (tolerance >= 0.0)))
            return refuse ("TOLERANCE is a number of 0 or more (got '" + std::string (args[3]) + "')");

        return compareAll (inWorkingFolder (args[1]), inWorkingFolder (args[2]), tolerance);
    }
}

int main (int argc, char** argv)
{
    const Words args (argv + 1, argv + argc);

    for (const auto arg : args)
        if (arg == "--help" || arg == "-h")
            return std::cout << helpText, CommandLine::done;

    // A negative TOLERANCE is a number, refused below for what it is.
    for (const auto arg : args)
        if (arg.size() > 1 && arg[0] == '-' && ! CommandLine::isDecimalNumber (arg))
            return refuse ("unknown option " + std::string (arg) + " (see --help)");

    if (args.empty())
        return refuse ("render or compare? (see --help)");

    if (args[0] == "render")
        return renderCommand (args);

    if (args[0] == "compare")
        return compareCommand (args);

    return refuse ("unknown command '" + std::string (args[0]) + "': render or compare (see --help)");
}
