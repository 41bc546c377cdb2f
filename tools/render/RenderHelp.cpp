/*
 * Builds the --help text from fixed prose in two raw string literals, with the band parameters'
 * entries generated from bandParameterSpecs spliced between them. Each spec gives one entry whose
 * ID starts at column 22. Its value description, from valuesText, is wrapped to 40 characters and
 * set in a column starting at 57, so the help follows the parameter table without hand editing.
 */
#include "RenderHelp.h"

#include "ParameterSetting.h"

#include "state/BandParameterSpecs.h"

using namespace vlm;

namespace
{
    /** `text` cut into lines of at most `width` characters at its spaces. */
    juce::StringArray wrapped (const juce::String& text, int width)
    {
        juce::StringArray lines;

        // Greedy fill: a word joins the last line while that line, a space and the word fit in
        // `width`. With width 40, a 35-character line and a 5-character word make 41, so the word
        // opens a new line. A single word longer than `width` still gets a line of its own, past
        // the width.
        for (const auto& word : juce::StringArray::fromTokens (text, " ", {}))
        {
            if (lines.isEmpty() || lines[lines.size() - 1].length() + 1 + word.length() > width)
                lines.add (word);
            else
                lines.set (lines.size() - 1, lines[lines.size() - 1] + " " + word);
        }

        return lines;
    }

    /** What a band parameter takes, as --set reads it, with its note. */
    juce::String valuesText (const BandParameterSpec& spec)
    {
        juce::String values;

        // There is no default case: a kind not listed leaves `values` empty, so only a note would
        // be shown.
        switch (spec.kind)
        {
            case BandParameterSpec::Kind::toggle:
                values = "0 or 1";
                break;
            case BandParameterSpec::Kind::choice:
                // Every choice-kind parameter is described with the reverb types: the indices from
                // 0 to count - 1, then the names joined by commas.
                values = "0.." + juce::String (ReverbTypeInfo::count - 1) + " or "
                         + juce::StringArray (ReverbTypeInfo::names, ReverbTypeInfo::count).joinIntoString (", ");
                break;
            case BandParameterSpec::Kind::number:
                // trimEnd drops the space left before an empty unit.
                values = (ParameterSetting::rangeText (spec.start, spec.end) + " " + spec.unit).trimEnd();
                break;
        }

        // The note follows a colon in the same text, so the wrapping below may carry it onto the
        // value column's later lines.
        if (juce::String (spec.note).isNotEmpty())
            values << ": " << spec.note;

        return values;
    }

    /** One entry per band parameter: its ID and, in a column of their own, the values it takes. */
    juce::String bandParameterHelp()
    {
        // 97 - 57 leaves the value column 40 characters wide. The ID column starts 2 past column
        // 20, where the option descriptions in text() begin.
        constexpr int idIndent = 22, valueIndent = 57, lineWidth = 97;
        juce::String help;

        for (const auto& spec : bandParameterSpecs)
        {
            auto entry = juce::String::repeatedString (" ", idIndent) + "band<b>." + spec.suffix;

            // A spec whose values text has no words yields no lines, and then its ID is not
            // printed either.
            for (const auto& line : wrapped (valuesText (spec), lineWidth - valueIndent))
            {
                // Only the first line carries the ID; later lines start from an empty entry and
                // are padded to column 57 alone. paddedRight never shortens, so an ID reaching
                // past column 57 pushes its values to the right.
                entry = entry.paddedRight (' ', valueIndent) + line;
                help << entry << "\n";
                entry = {};
            }
        }

        return help;
    }
}

juce::String RenderHelp::text()
{
    // The generated entries each end in a newline. The second literal's 20 leading spaces put the
    // example under the option descriptions.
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
