#pragma once

#include <string_view>

/** What the tools' command lines share: the exit statuses, and what a number is. */
namespace CommandLine
{
    /** Exit statuses, as the shell's own tools have them: 1 for a run that failed (a file that
        cannot be read or written), 2 for a command line that is wrong (an unknown word or option,
        a value that is not a number or is out of range), which nothing was done for. */
    constexpr int done = 0;
    constexpr int failed = 1;
    constexpr int usageError = 2;

    /** A number written in decimals: an optional sign, digits with at most one point among them,
        and an optional exponent ("-3", ".5", "2.5e3"). The C library's strtod also takes "0x10",
        "inf" and "nan", which nobody types for a frequency or a time. */
    inline bool isDecimalNumber (std::string_view text)
    {
        size_t at = 0;
        const auto sign = [&]
        {
            if (at < text.size() && (text[at] == '+' || text[at] == '-'))
                ++at;
        };
        const auto digits = [&]
        {
            const auto start = at;
            while (at < text.size() && text[at] >= '0' && text[at] <= '9')
                ++at;
            return at - start;
        };

        sign();
        auto mantissa = digits();
        if (at < text.size() && text[at] == '.')
        {
            ++at;
            mantissa += digits();
        }

        if (mantissa == 0)
            return false;

        if (at < text.size() && (text[at] == 'e' || text[at] == 'E'))
        {
            ++at;
            sign();
            if (digits() == 0)
                return false;
        }

        return at == text.size();
    }
}
