/*
 * Finds a preset by the exact name typed and loads it through the PresetManager, or builds a
 * refusal that lists the closest names. load scans the entries in list order and compares the
 * trimmed text with each entry's name and its fullName. When nothing matches, nearestNames ranks
 * every entry by the two string measures below and quotes the top three.
 */
#include "PresetByName.h"

#include <algorithm>
#include <numeric>
#include <tuple>
#include <vector>

using namespace vlm;

namespace
{
    // Case-insensitive edit distance, where each insertion, deletion or substitution costs 1, kept
    // in one row. Before row[j] is overwritten it holds the cell above, and `diagonal` holds the
    // cell above-left. "reverb" against "Reverbs" gives 1; an empty `a` gives the length of `b`.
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
                // A run only extends from the diagonal cell, so a mismatch resets it to 0; "hall"
                // against "Big Hall" gives a run of 4.
                row[(size_t) j] = x[i - 1] == y[j - 1] ? previous[(size_t) j - 1] + 1 : 0;
                best = std::max (best, row[(size_t) j]);
            }
            std::swap (previous, row);
        }

        return best;
    }

    /** The three presets nearest to `wanted`, quoted: the longest stretch in common with what was
        typed first, then the fewest edits. */
    juce::StringArray nearestNames (const std::vector<PresetManager::Entry>& entries, const juce::String& wanted)
    {
        std::vector<std::tuple<int, int, juce::String>> candidates;
        for (const auto& entry : entries)
        {
            const auto full = PresetByName::fullName (entry);
            // The run is negated so that ascending order puts the longest first. It is measured
            // against the full name, while the edit distance uses the bare name only.
            candidates.emplace_back (-longestCommonRun (wanted, full), editDistance (wanted, entry.name), full);
        }

        // Stable, so entries that tie on both keys keep their list order; fewer than three entries
        // give fewer names.
        std::stable_sort (candidates.begin(), candidates.end(),
                          [] (const auto& a, const auto& b)
                          { return std::tie (std::get<0> (a), std::get<1> (a)) < std::tie (std::get<0> (b), std::get<1> (b)); });

        juce::StringArray near;
        for (size_t i = 0; i < std::min<size_t> (3, candidates.size()); ++i)
            near.add ("'" + std::get<2> (candidates[i]) + "'");

        return near;
    }
}

juce::String PresetByName::fullName (const PresetManager::Entry& entry)
{
    return entry.category.isEmpty() ? entry.name : entry.category + "/" + entry.name;
}

Refusal PresetByName::load (PresetManager& presets, const juce::String& name)
{
    const auto wanted = name.trim();

    for (size_t i = 0; i < presets.getEntries().size(); ++i)
    {
        const auto& entry = presets.getEntries()[i];
        // An exact, case-sensitive comparison on either form; the first match in list order wins.
        if (entry.name == wanted || fullName (entry) == wanted)
        {
            // A preset that fails to read keeps the default exit status, while an unknown name
            // below is a usage error.
            if (! presets.loadPresetAtIndex ((int) i))
                return { "preset '" + fullName (entry) + "' could not be read" };

            return {};
        }
    }

    return { "unknown preset '" + wanted + "'; nearest: " + nearestNames (presets.getEntries(), wanted).joinIntoString (", ")
                 + " (see --list-presets)",
             CommandLine::usageError };
}
