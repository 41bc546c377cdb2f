#include "RenderOptions.h"

#include "AudioFiles.h"
#include "CommandLine.h"

namespace
{
    /** The command line as it is read: the options so far, the words that are not options, and
        every option and file in order, without the options' values. */
    struct Words
    {
        RenderOptions options;
        juce::StringArray positional;
        juce::StringArray named;
    };

    bool isOption (const juce::String& word)
    {
        return word.startsWith ("-") && word.length() > 1;
    }

    juce::File inWorkingFolder (const juce::String& name)
    {
        return juce::File::getCurrentWorkingDirectory().getChildFile (name);
    }

    /** Reads `text` as a whole number from `lowest` to `highest` into `result`, or says why not. */
    juce::String readWholeNumber (const juce::String& option, const juce::String& text, int lowest, int highest, int& result)
    {
        // Digits only, and few enough that the value cannot overflow before the range check.
        if (text.isEmpty() || ! text.containsOnly ("0123456789") || text.length() > 9 || text.getIntValue() < lowest
            || text.getIntValue() > highest)
            return option + " must be a whole number from " + juce::String (lowest) + " to " + juce::String (highest) + " (got '" + text
                   + "')";

        result = text.getIntValue();
        return {};
    }

    /** Reads a file's name, relative to the folder the tool runs in, into `options.*file`. */
    template <juce::File RenderOptions::*file>
    juce::String readFile (RenderOptions& options, const juce::String& name)
    {
        options.*file = inWorkingFolder (name);
        return {};
    }

    juce::String readBlockSize (RenderOptions& options, const juce::String& value)
    {
        return readWholeNumber ("--block", value, 1, 65536, options.blockSize);
    }

    juce::String readJobs (RenderOptions& options, const juce::String& value)
    {
        return readWholeNumber ("--jobs", value, 1, 1024, options.jobs);
    }

    juce::String readTail (RenderOptions& options, const juce::String& value)
    {
        if (! CommandLine::isDecimalNumber (value.trim().toStdString()) || value.getDoubleValue() < 0.0 || value.getDoubleValue() > 600.0)
            return "--tail must be a number of seconds from 0 to 600 (got '" + value + "')";

        options.tailSeconds = value.getDoubleValue();
        return {};
    }

    juce::String readSetting (RenderOptions& options, const juce::String& value)
    {
        if (! value.contains ("="))
            return "--set takes ID=VALUE, for example --set band2.decay=1500 (got '" + value + "')";

        options.settings.add (value);
        return {};
    }

    juce::String readPreset (RenderOptions& options, const juce::String& value)
    {
        options.preset = value;
        return {};
    }

    juce::String readSnapshot (RenderOptions& options, const juce::String& value)
    {
        // The editor is painted as a PNG, whatever the name says.
        if (! value.endsWithIgnoreCase (".png"))
            return "--snapshot paints a PNG: the name must end in .png (got '" + value + "')";

        return readFile<&RenderOptions::snapshotFile> (options, value);
    }

    /** An option that takes a value, and how it reads the value into the options: it returns the
        reason the value is refused, or nothing. */
    struct ValueOption
    {
        const char* name;
        juce::String (*read) (RenderOptions& options, const juce::String& value);
    };

    const ValueOption valueOptions[] {
        { "--block", readBlockSize },
        { "--tail", readTail },
        { "--set", readSetting },
        { "--write-demo", readFile<&RenderOptions::writeDemo> },
        { "--preset", readPreset },
        { "--state", readFile<&RenderOptions::stateFile> },
        { "--save-state", readFile<&RenderOptions::saveStateFile> },
        { "--snapshot", readSnapshot },
        { "--out-dir", readFile<&RenderOptions::outDir> },
        { "--jobs", readJobs },
    };

    const ValueOption* findValueOption (const juce::String& word)
    {
        for (const auto& option : valueOptions)
            if (word == option.name)
                return &option;

        return nullptr;
    }

    /** Reads the words one by one into `words`; returns the reason one is refused, or nothing.
        --help ends the reading: what follows it is not looked at. */
    juce::String readWords (const juce::StringArray& args, Words& words)
    {
        auto& options = words.options;

        for (int i = 0; i < args.size(); ++i)
        {
            const auto& word = args[i];

            if (word == "--help" || word == "-h")
            {
                options.help = true;
                return {};
            }

            // A second value would silently replace the first; only --set adds up.
            if (isOption (word) && word != "--set" && words.named.contains (word))
                return word + " is given twice";

            words.named.add (word);

            if (word == "--demo")
            {
                options.demoInput = true;
            }
            else if (word == "--list-presets" || word == "--list-factory-presets")
            {
                options.listPresets = true;
                options.factoryPresetsOnly = options.factoryPresetsOnly || word == "--list-factory-presets";
            }
            else if (const auto* option = findValueOption (word))
            {
                if (i + 1 >= args.size() || args[i + 1].isEmpty())
                    return word + (i + 1 >= args.size() ? " needs a value" : " needs a value, not an empty one");

                if (auto refused = option->read (options, args[++i]); refused.isNotEmpty())
                    return refused;
            }
            else if (isOption (word))
            {
                return "unknown option " + word + " (see --help)";
            }
            else
            {
                words.positional.add (word);
            }
        }

        return {};
    }

    /** Writing the demo and listing presets do nothing else: whatever else is given would be
        ignored, so it is refused. */
    juce::String takesNothingElse (const Words& words, const juce::String& form, const juce::StringArray& own)
    {
        for (const auto& word : words.named)
            if (! own.contains (word))
                return form + " takes nothing else (got '" + word + "')";

        return {};
    }

    juce::String checkWriteDemo (const Words& words)
    {
        if (auto refused = takesNothingElse (words, "--write-demo FILE", { "--write-demo" }); refused.isNotEmpty())
            return refused;

        return AudioFiles::checkOutputName (words.options.writeDemo);
    }

    juce::String checkListing (const Words& words)
    {
        return takesNothingElse (words, "--list-presets", { "--list-presets", "--list-factory-presets" });
    }

    /** --out-dir DIR INPUT...: files only, at least one. */
    juce::String readBatch (Words& words)
    {
        auto& options = words.options;

        if (options.demoInput || options.snapshotFile != juce::File() || options.saveStateFile != juce::File())
            return "--out-dir renders files only: not with --demo, --snapshot or --save-state";

        if (words.positional.isEmpty())
            return "usage: velmora-render --out-dir DIR [--jobs N] [options] INPUT... (see --help)";

        for (const auto& name : words.positional)
            options.inputs.add (inWorkingFolder (name));

        return {};
    }

    bool savesStateOnly (const Words& words)
    {
        return words.positional.isEmpty() && ! words.options.demoInput && words.options.saveStateFile != juce::File();
    }

    /** Saving a state needs no audio; what only a render uses would be ignored. */
    juce::String checkStateOnly (const Words& words)
    {
        for (const auto* renderOnly : { "--snapshot", "--tail", "--block" })
            if (words.named.contains (renderOnly))
                return juce::String (renderOnly) + " goes with a render: INPUT OUTPUT or --demo OUTPUT";

        return {};
    }

    /** INPUT OUTPUT, or --demo OUTPUT; an output name no format takes is refused before anything
        renders. */
    juce::String readSingleRender (Words& words)
    {
        auto& options = words.options;
        const auto expected = options.demoInput ? 1 : 2;
        const juce::String usage =
            options.demoInput ? "usage: velmora-render --demo OUTPUT [options]" : "usage: velmora-render INPUT OUTPUT [options]";

        if (words.positional.size() > expected)
            return "unexpected argument '" + words.positional[expected] + "' (" + usage + "; see --help)";

        if (words.positional.size() < expected)
            return usage + " (see --help)";

        if (! options.demoInput)
            options.input = inWorkingFolder (words.positional[0]);

        options.output = inWorkingFolder (words.positional[expected - 1]);
        return AudioFiles::checkOutputName (options.output);
    }

    /** The words checked as a whole against the form they take: each form takes only what it
        uses. */
    juce::String readForm (Words& words)
    {
        const auto& options = words.options;

        if (options.writeDemo != juce::File())
            return checkWriteDemo (words);

        if (options.listPresets)
            return checkListing (words);

        if (options.isBatch())
            return readBatch (words);

        if (options.jobs > 0)
            return "--jobs goes with --out-dir: usage: velmora-render --out-dir DIR [--jobs N] [options] INPUT...";

        if (savesStateOnly (words))
            return checkStateOnly (words);

        return readSingleRender (words);
    }
}

std::optional<RenderOptions> RenderCommandLine::parse (const juce::StringArray& args, juce::String& error)
{
    Words words;
    error = readWords (args, words);

    if (error.isEmpty() && ! words.options.help)
        error = readForm (words);

    return error.isEmpty() ? std::make_optional (words.options) : std::nullopt;
}
