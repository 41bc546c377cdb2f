/*
 * Turns velmora-measure's command-line words into a MeasureOptions, or into the one-line reason
 * they are refused. parse seeds the engine list with every type, then readOptions walks the words
 * in option and value pairs and hands each pair to readValue, which sends it to a typed reader.
 * Each reader returns an empty string on success or the refusal text, and the first refusal stops
 * the walk. After a full read, checkTogether checks rules that span options, except when --help
 * was asked for.
 */
#include "MeasureOptions.h"

#include "dsp/blocks/Decay.h"

#include "CommandLine.h"

#include <cmath>
#include <cstdlib>

using namespace vlm;

namespace
{
    constexpr float shortestDecay = minDecaySeconds, longestDecay = maxDecaySeconds;   // the engines' setDecay range

    // Trims the text and requires a decimal number before strtod runs. A value too large for a
    // double parses to infinity and is refused here, like anything that is not a number.
    std::optional<double> number (const juce::String& text)
    {
        const auto utf8 = text.trim().toStdString();
        if (! CommandLine::isDecimalNumber (utf8))
            return std::nullopt;

        const auto value = std::strtod (utf8.c_str(), nullptr);
        return std::isfinite (value) ? std::optional (value) : std::nullopt;
    }

    /** An engine by its number or its name (in any case). */
    std::optional<ReverbType> engineType (const juce::String& text)
    {
        // An engine matches either its index written in decimal or its name. A leading zero gives
        // no match: "02" is not juce::String (2), which is "2".
        for (int i = 0; i < ReverbTypeInfo::count; ++i)
            if (text.trim() == juce::String (i) || text.trim().equalsIgnoreCase (ReverbTypeInfo::names[i]))
                return (ReverbType) i;

        return std::nullopt;
    }

    juce::String readTypes (const juce::String& value, std::vector<ReverbType>& types)
    {
        // Cleared first, so a --types list replaces the default of every engine instead of adding
        // to it.
        types.clear();
        for (const auto& item : juce::StringArray::fromTokens (value, ",", {}))
        {
            const auto type = engineType (item);
            if (! type)
                return "unknown engine type '" + item
                       + "' in --types: 0 to 8 or a name (Room, Hall, Plate, Chamber, Spring, "
                         "Ambience, Shimmer, Reverse, Gated)";
            types.push_back (*type);
        }

        return {};
    }

    juce::String readDecays (const juce::String& value, std::vector<float>& decays)
    {
        // Cleared first, so a --decays list replaces the five default settings.
        decays.clear();
        for (const auto& item : juce::StringArray::fromTokens (value, ",", {}))
        {
            const auto seconds = number (item);
            // Compared as the engines take it, in single precision: 0.05 is 0.05f there.
            if (! seconds || (float) *seconds < shortestDecay || (float) *seconds > longestDecay)
            {
                // Someone used to the renderer's milliseconds is told what they meant.
                const auto asMs = seconds ? *seconds / 1000.0 : 0.0;
                // A value out of range is checked again as milliseconds. For example, "500" is
                // refused with "; 500 ms is 0.5 seconds)", while "0.01" gives 0.00001 s, which is
                // also out of range, so the message just closes.
                return "--decays are in seconds, from 0.05 to 10 (got '" + item + "'"
                       + (asMs >= shortestDecay && asMs <= longestDecay ? "; " + item + " ms is " + juce::String (asMs) + " seconds)"
                                                                        : juce::String (")"));
            }
            decays.push_back ((float) *seconds);
        }

        return {};
    }

    /** Reads a number within [lowest, highest] into `result`, or returns the refusal that says
        what was expected. */
    template <typename Number>
    juce::String readWithin (const juce::String& option, const juce::String& value, double lowest, double highest, const char* what,
                             Number& result)
    {
        // Both bounds are inclusive. The double is then cast to the field's own type: float for
        // size and damping, double for rate and band.
        const auto v = number (value);
        if (! v || *v < lowest || *v > highest)
            return option + " takes " + what + " (got '" + value + "')";

        result = (Number) *v;
        return {};
    }

    juce::String readValue (MeasureOptions& options, const juce::String& option, const juce::String& value)
    {
        if (option == "--types")
            return readTypes (value, options.types);

        if (option == "--decays")
            return readDecays (value, options.decays);

        if (option == "--rate")
            return readWithin (option, value, 8000.0, 192000.0, "a sample rate from 8000 to 192000 Hz", options.rate);

        // Because the lowest band is 20 Hz, --band can never be set to the 0 that means broadband.
        if (option == "--band")
            return readWithin (option, value, 20.0, 20000.0, "a frequency from 20 to 20000 Hz", options.bandHz);

        // readOptions passes only the six known options, so whatever reaches here is --size or
        // --damping.
        return readWithin (option, value, 0.0, 1.0, "a value from 0 to 1", option == "--size" ? options.size : options.damping);
    }

    /** Reads the options one by one; returns the reason one is refused, or nothing. --help ends
        the reading. */
    juce::String readOptions (const juce::StringArray& args, MeasureOptions& options)
    {
        juce::StringArray given;

        for (int i = 0; i < args.size(); ++i)
        {
            const auto& option = args[i];

            // Returns at once, so any words after --help are never checked, and parse skips
            // checkTogether as well.
            if (option == "--help" || option == "-h")
            {
                options.help = true;
                return {};
            }

            if (! juce::StringArray { "--rate", "--size", "--damping", "--types", "--decays", "--band" }.contains (option))
                return (option.startsWith ("-") ? "unknown option " : "unexpected argument ") + option + " (see --help)";

            // A second value would silently replace the first.
            if (given.contains (option))
                return option + " is given twice";

            given.add (option);

            // The next word is always taken as the value, even if it starts with '-'. For example,
            // "--rate --size" is refused because "--size" is not a number.
            if (i + 1 >= args.size())
                return option + " needs a value (see --help)";

            // ++i uses up the value, so the loop moves on to the next option.
            if (auto refused = readValue (options, option, args[++i]); refused.isNotEmpty())
                return refused;
        }

        return {};
    }

    /** What the options ask for as a whole: something to measure, in a band the rate can hold. */
    juce::String checkTogether (const MeasureOptions& options)
    {
        // Both readTypes and readDecays clear their vector first, so a list that yields no items
        // leaves it empty, and that is refused here.
        if (options.types.empty() || options.decays.empty())
            return "--types and --decays need at least one value each";

        // A broadband request (0) always passes, since the rate is at least 8000. With --rate 8000
        // --band 4000 the band is refused, because 4000 >= 8000 / 2.
        if (options.bandHz >= options.rate / 2.0)
            return "--band " + juce::String (options.bandHz) + " Hz is at or above the Nyquist frequency, "
                   + juce::String (options.rate / 2.0) + " Hz at the rate of " + juce::String (options.rate) + " Hz (see --rate)";

        return {};
    }
}

std::optional<MeasureOptions> MeasureCommandLine::parse (const juce::StringArray& args, juce::String& error)
{
    MeasureOptions options;

    // Filled before the options are read, so the default stays in place only when --types is not
    // given.
    for (int i = 0; i < ReverbTypeInfo::count; ++i)
        options.types.push_back ((ReverbType) i);

    error = readOptions (args, options);

    if (error.isEmpty() && ! options.help)
        error = checkTogether (options);

    // A --help request returns its options with help set, and the caller prints the help text
    // instead of measuring.
    return error.isEmpty() ? std::make_optional (options) : std::nullopt;
}

const char* MeasureCommandLine::helpText()
{
    return R"(velmora-measure: the reverberation time (RT60) each engine gives for its decay setting.

usage: velmora-measure [--types LIST] [--decays LIST] [--rate HZ] [--size S] [--damping D] [--band HZ]

Prints a table, one row an engine and one column a decay setting, of the RT60 in seconds
measured from the engine's impulse response (Schroeder integration, fitted from -5 to -35 dB
and extended to 60 dB).

options:
  --types LIST    engines by number or name, comma-separated: 0 Room, 1 Hall, 2 Plate,
                  3 Chamber, 4 Spring, 5 Ambience, 6 Shimmer, 7 Reverse, 8 Gated
                  (default: all)
  --decays LIST   decay settings in SECONDS (not the renderer's ms), 0.05 to 10,
                  comma-separated (default: 0.2,0.5,0.7,2,5)
  --rate HZ       sample rate, 8000 to 192000 (default 48000)
  --size S        size, 0 to 1 (default 0.5)
  --damping D     damping, 0 to 1 (default 0.5)
  --band HZ       measure in the octave band around HZ (20 to 20000) instead of broadband
  --help          this text

Reverse and Gated show n/a: their responses have no exponential tail for an RT60 to describe.
A wrong command line is refused with exit status 2.
)";
}
