#include "RenderOptions.h"

#include "AudioFiles.h"

#include "state/BandParameterSpecs.h"

#include <numeric>

using namespace vlm;

namespace
{
    bool isNumber (const juce::String& text)
    {
        return CommandLine::isDecimalNumber (text.trim().toStdString());
    }

    /** Reads `text` as a whole number from `lowest` to `highest` into `result`, or says why not. */
    bool parseWholeNumber (const juce::String& option, const juce::String& text, int lowest, int highest, int& result, juce::String& error)
    {
        // Digits only, and few enough that the value cannot overflow before the range check.
        if (text.isEmpty() || ! text.containsOnly ("0123456789") || text.length() > 9 || text.getIntValue() < lowest
            || text.getIntValue() > highest)
        {
            error = option + " must be a whole number from " + juce::String (lowest) + " to " + juce::String (highest) + " (got '" + text
                    + "')";
            return false;
        }

        result = text.getIntValue();
        return true;
    }

    juce::String formatNumber (float value)
    {
        if (value == std::floor (value))
            return juce::String ((int) value);

        return juce::String (value, 3).trimCharactersAtEnd ("0");
    }

    juce::RangedAudioParameter* findParameter (juce::AudioProcessor& processor, const juce::String& id)
    {
        for (auto* parameter : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                if (ranged->paramID == id)
                    return ranged;

        return nullptr;
    }
}

std::optional<RenderOptions> RenderCommandLine::parse (const juce::StringArray& args, juce::String& error)
{
    RenderOptions options;
    juce::StringArray positional;
    juce::StringArray named;   // every option and file on the line, in order, without the options' values

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];

        auto value = [&]() -> std::optional<juce::String>
        {
            if (i + 1 >= args.size() || args[i + 1].isEmpty())
            {
                error = arg + (i + 1 >= args.size() ? " needs a value" : " needs a value, not an empty one");
                return std::nullopt;
            }
            return args[++i];
        };

        if (arg == "--help" || arg == "-h")
        {
            options.help = true;
            return options;
        }

        // A second value would silently replace the first; only --set adds up.
        if (arg.startsWith ("-") && arg.length() > 1 && arg != "--set" && named.contains (arg))
        {
            error = arg + " is given twice";
            return std::nullopt;
        }

        named.add (arg);

        if (arg == "--demo")
        {
            options.demoInput = true;
        }
        else if (arg == "--list-presets" || arg == "--list-factory-presets")
        {
            options.listPresets = true;
            options.factoryPresetsOnly = options.factoryPresetsOnly || arg == "--list-factory-presets";
        }
        else if (arg == "--block" || arg == "--tail" || arg == "--set" || arg == "--write-demo" || arg == "--preset" || arg == "--state"
                 || arg == "--save-state" || arg == "--snapshot" || arg == "--out-dir" || arg == "--jobs")
        {
            const auto v = value();
            if (! v)
                return std::nullopt;

            const auto cwd = juce::File::getCurrentWorkingDirectory();

            if (arg == "--preset")
                options.preset = *v;
            else if (arg == "--state")
                options.stateFile = cwd.getChildFile (*v);
            else if (arg == "--save-state")
                options.saveStateFile = cwd.getChildFile (*v);
            else if (arg == "--snapshot")
            {
                // The editor is painted as a PNG, whatever the name says.
                if (! v->endsWithIgnoreCase (".png"))
                {
                    error = "--snapshot paints a PNG: the name must end in .png (got '" + *v + "')";
                    return std::nullopt;
                }
                options.snapshotFile = cwd.getChildFile (*v);
            }
            else if (arg == "--out-dir")
                options.outDir = cwd.getChildFile (*v);
            else if (arg == "--jobs")
            {
                if (! parseWholeNumber (arg, *v, 1, 1024, options.jobs, error))
                    return std::nullopt;
            }
            else if (arg == "--set")
            {
                if (! v->contains ("="))
                {
                    error = "--set takes ID=VALUE, for example --set band2.decay=1500 (got '" + *v + "')";
                    return std::nullopt;
                }
                options.settings.add (*v);
            }
            else if (arg == "--write-demo")
            {
                options.writeDemo = cwd.getChildFile (*v);
            }
            else if (arg == "--block")
            {
                if (! parseWholeNumber (arg, *v, 1, 65536, options.blockSize, error))
                    return std::nullopt;
            }
            else
            {
                if (! isNumber (*v) || v->getDoubleValue() < 0.0 || v->getDoubleValue() > 600.0)
                {
                    error = "--tail must be a number of seconds from 0 to 600 (got '" + *v + "')";
                    return std::nullopt;
                }
                options.tailSeconds = v->getDoubleValue();
            }
        }
        else if (arg.startsWith ("-") && arg.length() > 1)
        {
            error = "unknown option " + arg + " (see --help)";
            return std::nullopt;
        }
        else
        {
            positional.add (arg);
        }
    }

    // Writing the demo and listing presets do nothing else: whatever else is given would be ignored.
    const auto alone = [&] (const juce::String& form, const juce::StringArray& own)
    {
        for (const auto& word : named)
        {
            if (! own.contains (word))
            {
                error = form + " takes nothing else (got '" + word + "')";
                return false;
            }
        }
        return true;
    };

    if (options.writeDemo != juce::File())
    {
        if (! alone ("--write-demo FILE", { "--write-demo" }))
            return std::nullopt;

        error = AudioFiles::checkOutputName (options.writeDemo);
        return error.isEmpty() ? std::make_optional (options) : std::nullopt;
    }

    if (options.listPresets)
        return alone ("--list-presets", { "--list-presets", "--list-factory-presets" }) ? std::make_optional (options) : std::nullopt;

    if (options.isBatch())
    {
        if (options.demoInput || options.snapshotFile != juce::File() || options.saveStateFile != juce::File())
        {
            error = "--out-dir renders files only: not with --demo, --snapshot or --save-state";
            return std::nullopt;
        }

        if (positional.isEmpty())
        {
            error = "usage: velmora-render --out-dir DIR [--jobs N] [options] INPUT... (see --help)";
            return std::nullopt;
        }

        const auto cwd = juce::File::getCurrentWorkingDirectory();
        for (const auto& name : positional)
            options.inputs.add (cwd.getChildFile (name));

        return options;
    }

    if (options.jobs > 0)
    {
        error = "--jobs goes with --out-dir: usage: velmora-render --out-dir DIR [--jobs N] [options] INPUT...";
        return std::nullopt;
    }

    // Saving a state needs no audio; what only a render uses would be ignored.
    if (positional.isEmpty() && ! options.demoInput && options.saveStateFile != juce::File())
    {
        for (const auto* renderOnly : { "--snapshot", "--tail", "--block" })
        {
            if (named.contains (renderOnly))
            {
                error = juce::String (renderOnly) + " goes with a render: INPUT OUTPUT or --demo OUTPUT";
                return std::nullopt;
            }
        }
        return options;
    }

    const auto expected = options.demoInput ? 1 : 2;
    const juce::String usage =
        options.demoInput ? "usage: velmora-render --demo OUTPUT [options]" : "usage: velmora-render INPUT OUTPUT [options]";

    if (positional.size() > expected)
    {
        error = "unexpected argument '" + positional[expected] + "' (" + usage + "; see --help)";
        return std::nullopt;
    }

    if (positional.size() < expected)
    {
        error = usage + " (see --help)";
        return std::nullopt;
    }

    const auto cwd = juce::File::getCurrentWorkingDirectory();

    if (! options.demoInput)
        options.input = cwd.getChildFile (positional[0]);

    options.output = cwd.getChildFile (positional[expected - 1]);

    // Refused before anything renders.
    error = AudioFiles::checkOutputName (options.output);
    return error.isEmpty() ? std::make_optional (options) : std::nullopt;
}

juce::String RenderCommandLine::applySetting (juce::AudioProcessor& processor, const juce::String& setting)
{
    const auto id = setting.upToFirstOccurrenceOf ("=", false, false).trim();
    const auto text = setting.fromFirstOccurrenceOf ("=", false, false).trim();

    auto* parameter = findParameter (processor, id);

    if (parameter == nullptr)
        return "unknown parameter ID '" + id + "' (IDs are listed in --help)";

    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter))
    {
        // A choice takes its index or its name.
        auto index = choice->choices.indexOf (text, true);

        if (index < 0 && text.containsOnly ("0123456789") && text.isNotEmpty())
            index = text.getIntValue();

        if (! juce::isPositiveAndBelow (index, choice->choices.size()))
            return id + " takes 0 to " + juce::String (choice->choices.size() - 1) + " or one of: " + choice->choices.joinIntoString (", ")
                   + " (got '" + text + "')";

        choice->setValueNotifyingHost (choice->convertTo0to1 ((float) index));
        return {};
    }

    if (! isNumber (text))
        return "the value of " + id + " must be a number (got '" + text + "')";

    const auto value = (float) text.getDoubleValue();

    if (dynamic_cast<juce::AudioParameterBool*> (parameter) != nullptr)
    {
        if (value != 0.0f && value != 1.0f)
            return id + " is a switch: 0 or 1 (got '" + text + "')";

        parameter->setValueNotifyingHost (value);
        return {};
    }

    const auto range = parameter->getNormalisableRange();

    if (! (value >= range.start && value <= range.end))
        return id + " = " + text + " is outside its range " + formatNumber (range.start) + " to " + formatNumber (range.end);

    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    return {};
}

namespace
{
    int editDistance (const juce::String& a, const juce::String& b)
    {
        std::vector<int> row ((size_t) b.length() + 1);
        std::iota (row.begin(), row.end(), 0);

        for (int i = 1; i <= a.length(); ++i)
        {
            auto diagonal = row[0];
            row[0] = i;

            for (int j = 1; j <= b.length(); ++j)
            {
                const auto above = row[(size_t) j];
                const auto same = juce::CharacterFunctions::toLowerCase (a[i - 1]) == juce::CharacterFunctions::toLowerCase (b[j - 1]);
                row[(size_t) j] = std::min ({ row[(size_t) j] + 1, row[(size_t) j - 1] + 1, diagonal + (same ? 0 : 1) });
                diagonal = above;
            }
        }

        return row.back();
    }

    /** Length of the longest run of characters the two share, ignoring case. */
    int longestCommonRun (const juce::String& a, const juce::String& b)
    {
        const auto x = a.toLowerCase(), y = b.toLowerCase();
        std::vector<int> previous ((size_t) y.length() + 1, 0), row (previous.size(), 0);
        int best = 0;

        for (int i = 1; i <= x.length(); ++i)
        {
            for (int j = 1; j <= y.length(); ++j)
            {
                row[(size_t) j] = x[i - 1] == y[j - 1] ? previous[(size_t) j - 1] + 1 : 0;
                best = std::max (best, row[(size_t) j]);
            }
            std::swap (previous, row);
        }

        return best;
    }

    juce::String fullName (const PresetManager::Entry& entry)
    {
        return entry.category.isEmpty() ? entry.name : entry.category + "/" + entry.name;
    }
}

Refusal RenderCommandLine::loadPreset (PresetManager& presets, const juce::String& name)
{
    const auto wanted = name.trim();

    const auto& entries = presets.getEntries();

    for (size_t i = 0; i < entries.size(); ++i)
    {
        const auto& entry = entries[i];
        if (entry.name == wanted || fullName (entry) == wanted)
        {
            presets.loadPresetAtIndex ((int) i);

            if (presets.getCurrentIndex() != (int) i)
                return { "preset '" + fullName (entry) + "' could not be read" };

            return {};
        }
    }

    // Nearest first: the longest stretch in common with what was typed, then the fewest edits.
    std::vector<std::tuple<int, int, juce::String>> candidates;
    for (const auto& entry : presets.getEntries())
    {
        const auto full = fullName (entry);
        candidates.emplace_back (-longestCommonRun (wanted, full), editDistance (wanted, entry.name), full);
    }

    std::stable_sort (candidates.begin(), candidates.end(),
                      [] (const auto& a, const auto& b)
                      { return std::tie (std::get<0> (a), std::get<1> (a)) < std::tie (std::get<0> (b), std::get<1> (b)); });

    juce::StringArray near;
    for (size_t i = 0; i < std::min<size_t> (3, candidates.size()); ++i)
        near.add ("'" + std::get<2> (candidates[i]) + "'");

    return { "unknown preset '" + wanted + "'; nearest: " + near.joinIntoString (", ") + " (see --list-presets)", CommandLine::usageError };
}

namespace
{
    /** `text` cut into lines of at most `width` characters at its spaces. */
    juce::StringArray wrapped (const juce::String& text, int width)
    {
        juce::StringArray lines;

        for (const auto& word : juce::StringArray::fromTokens (text, " ", {}))
        {
            if (lines.isEmpty() || lines[lines.size() - 1].length() + 1 + word.length() > width)
                lines.add (word);
            else
                lines.set (lines.size() - 1, lines[lines.size() - 1] + " " + word);
        }

        return lines;
    }

    /** One entry per band parameter: its ID and what values it takes. */
    juce::String bandParameterHelp()
    {
        constexpr int idIndent = 22, valueIndent = 57, lineWidth = 97;
        juce::String help;

        for (const auto& spec : bandParameterSpecs)
        {
            juce::String values;

            switch (spec.kind)
            {
                case BandParameterSpec::Kind::toggle:
                    values = "0 or 1";
                    break;
                case BandParameterSpec::Kind::choice:
                    values = "0.." + juce::String (ReverbTypeInfo::count - 1) + " or "
                             + juce::StringArray (ReverbTypeInfo::names, ReverbTypeInfo::count).joinIntoString (", ");
                    break;
                case BandParameterSpec::Kind::number:
                    values = (formatNumber (spec.start) + " to " + formatNumber (spec.end) + " " + spec.unit).trimEnd();
                    break;
            }

            if (juce::String (spec.note).isNotEmpty())
                values << ": " << spec.note;

            auto entry = juce::String::repeatedString (" ", idIndent) + "band<b>." + spec.suffix;

            for (const auto& line : wrapped (values, lineWidth - valueIndent))
            {
                entry = entry.paddedRight (' ', valueIndent) + line;
                help << entry << "\n";
                entry = {};
            }
        }

        return help;
    }
}

juce::String RenderCommandLine::helpText()
{
    return R"(velmora-render: render an audio file through Velmora, offline.

usage: velmora-render INPUT OUTPUT [options]
       velmora-render --out-dir DIR [--jobs N] [options] INPUT...
       velmora-render --demo OUTPUT [options]
       velmora-render --write-demo FILE
       velmora-render --list-presets | --list-factory-presets
       velmora-render [--state FILE] [--preset NAME] [--set ID=VALUE ...] --save-state FILE

INPUT is a WAV, AIFF or FLAC file, mono or stereo; the processor runs at the file's
sample rate. A file whose header promises more audio than it holds (cut short) is
refused; a WAV written as a stream, its sizes left at 0 or 0xFFFFFFFF, is read to its
end. OUTPUT is written stereo, the input followed by the reverb's tail, in the format
its name asks for: .wav as 32-bit float, .aiff, .aif or .flac as 24-bit integers
(any other name is refused). An integer format clips what goes beyond full scale:
the file is still written, and a warning says how many samples clipped and the peak.
An OUTPUT that is the INPUT, by any name or link, is refused before anything renders.

With --out-dir, every INPUT goes through the same settings into DIR under its own
name (vocal.flac becomes DIR/vocal.wav), N files at a time; the render of each is
the same as the single-file form gives. A file that fails is reported on a line of
its own while the others go on, and the exit status is then 1. A batch in
which an output would overwrite an input or another output is refused before
anything is rendered.

options:
  --set ID=VALUE    set a parameter, in its own unit (repeat for more):
                    crossoverFreq1..3 in Hz (20 to 20000; the sound keeps each split
                    5 % above the one below and under 0.49 x the rate, and a line
                    says so when that moves the ones given),
                    masterInputGainDb, masterOutputGainDb in dB (-24 to 24),
                    and per band b = 0..3 (0 is the lowest band):
)" + bandParameterHelp()
           + R"(                    e.g. --set band2.decay=1500 --set crossoverFreq1=250 --set band0.reverbType=2
  --preset NAME     load a factory or user preset first, by name or as "Category/Name"
  --state FILE      restore a state blob saved by a host (or by --save-state) first
  --save-state FILE save the plug-in's state after the settings (and the render) to FILE
  --snapshot FILE   paint the editor window, live spectrum included, into a PNG as it looks
                    when the last of the input has played
  --out-dir DIR     render every INPUT into DIR (made if missing)
  --jobs N          with --out-dir: files rendered at once (default: one per core)
  --list-presets    print every preset as Category/Name and exit: Init, the factory
                    presets, and the user's own as User/Name
  --list-factory-presets
                    print only the presets Velmora ships (Init and the factory bank),
                    the same on every machine, and exit
  --block N         block size, 1 to 65536 (default 512)
  --tail SECONDS    silence appended so the reverb rings out (default 15, the plug-in's tail)
  --demo            use the built-in demo phrase (drums and a plucked line) as the input
  --write-demo FILE write the dry demo phrase to FILE (a format OUTPUT takes) and exit
  --help            this text

The settings apply in this order: --state, then --preset, then every --set.
Errors are reported on one line and no output file is written. Exit status: 0 when
every output was written; 1 when a file could not be read, rendered or written, or an
output would overwrite an input (with --out-dir: at least one file failed); 2 when the
command line is wrong (an unknown option, word, parameter ID or preset, a value that
is not a number or is out of range), and then nothing is rendered.
)";
}
