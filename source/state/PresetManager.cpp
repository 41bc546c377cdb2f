/*
 * Keeps the preset list the editor browses and tracks which entry is current. rescanAll puts Init
 * first, then the factory bank and the user folder's XML files, sorted by category rank and name,
 * and then finds the current preset again. loadPresetAtIndex applies an entry and updates the
 * current name, category and index only when it succeeds. The notification methods set the same
 * state after loads, saves and restores done elsewhere.
 */
#include "state/PresetManager.h"

#include "state/FactoryPresets.h"
#include "state/ParameterState.h"
#include "state/PresetFile.h"

#include <algorithm>

namespace vlm
{
    namespace
    {
        const juce::StringArray factoryCategoryOrder {
            "Vocals",           "Drums & Percussion",  "Strings", "Keys & Piano", "Guitars", "Bass",
            "Synth & Creative", "Ambient & Cinematic", "Mix Bus"
        };

        // A category missing from the list, such as "User", ranks after all nine listed ones, so
        // user presets follow the factory bank.
        int rank (const juce::String& category)
        {
            const auto index = factoryCategoryOrder.indexOf (category);
            return index >= 0 ? index : factoryCategoryOrder.size();
        }
    }

    PresetManager::PresetManager (juce::AudioProcessorValueTreeState& tree) : parameters (tree) {}

    juce::File PresetManager::getPresetsDirectory() const
    {
        // Tests point it elsewhere, so they never see or touch a user's presets: on Windows the
        // application-data folder comes from the shell, whatever the environment says.
        if (const auto elsewhere = juce::SystemStats::getEnvironmentVariable (presetsFolderVariable, {});
            juce::File::isAbsolutePath (elsewhere))
            return juce::File (elsewhere);

        // Used when the variable does not hold an absolute path; an empty or relative value falls
        // through to here.
        return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
            .getChildFile ("Application Support")
            .getChildFile ("Orvanta Audio")
            .getChildFile ("Velmora")
            .getChildFile ("Presets");
    }

    void PresetManager::rescanAll()
    {
        entries.clear();

        // Init is added before the sort and is kept out of it, so it always stays at index 0.
        Entry init;
        init.name = "Init";
        init.isInit = true;
        entries.push_back (init);

        std::vector<Entry> presets;

        for (const auto& preset : factoryPresets())
        {
            Entry entry;
            entry.category = preset.category;
            entry.name = preset.name;
            entry.isFactory = true;
            entry.xmlText = preset.xmlText;
            presets.push_back (entry);
        }

        // Only the folder's own .xml files are listed, without subfolders or symlinks; the file
        // name minus its extension becomes the preset name.
        for (const auto& file :
             getPresetsDirectory().findChildFiles (juce::File::findFiles, false, "*.xml", juce::File::FollowSymlinks::no))
        {
            Entry entry;
            entry.category = "User";
            entry.name = file.getFileNameWithoutExtension();
            entry.file = file;
            presets.push_back (entry);
        }

        // stable_sort keeps registry and folder order for entries whose rank is equal and whose
        // names match regardless of case.
        std::stable_sort (presets.begin(), presets.end(),
                          [] (const Entry& a, const Entry& b)
                          {
            const auto rankA = rank (a.category), rankB = rank (b.category);
            if (rankA != rankB)
                return rankA < rankB;

            return a.name.compareIgnoreCase (b.name) < 0;
        });

        entries.insert (entries.end(), presets.begin(), presets.end());
        // The current name and category survive the rescan, so a preset that is still listed is
        // found again at its new position.
        findCurrentIndex();
    }

    void PresetManager::stepPreset (int delta)
    {
        const auto count = (int) entries.size();

        // max makes the step count from 0 when nothing is current. With 5 entries, current 0 and
        // delta -1: (-1 + 5 + 0) % 5 = 4, the last entry. Adding count keeps the sum non-negative
        // for any delta down to -count.
        if (count > 0)
            loadPresetAtIndex ((delta + count + std::max (currentIndex, 0)) % count);
    }

    void PresetManager::stateRestored (const juce::String& name, const juce::String& category)
    {
        currentName = name;
        currentCategory = category;
        findCurrentIndex();
    }

    void PresetManager::userPresetSaved (const juce::String& name)
    {
        currentName = name;
        currentCategory = "User";
        // The rescan lists the new file; findCurrentIndex then finds it only if its file name
        // equals the given name.
        rescanAll();
    }

    void PresetManager::presetFileLoaded (const juce::File& file)
    {
        currentName = file.getFileNameWithoutExtension();
        currentCategory = {};
        // Reset first, so a file that is not in the list is left with no index and no category.
        currentIndex = -1;

        for (int i = 0; i < (int) entries.size(); ++i)
        {
            const auto& entry = entries[(size_t) i];

            // Factory and Init entries hold no file, so only user entries are compared, by path
            // regardless of case.
            if (! entry.isFactory && ! entry.isInit && PresetFile::samePath (entry.file, file))
            {
                currentIndex = i;
                currentCategory = entry.category;
                break;
            }
        }
    }

    void PresetManager::findCurrentIndex()
    {
        const auto match = std::find_if (entries.begin(), entries.end(),
                                         [this] (const Entry& e) { return e.name == currentName && e.category == currentCategory; });

        // The first exact match wins. Init has an empty category, so the starting name "Init"
        // matches entry 0 after a scan.
        currentIndex = match != entries.end() ? (int) std::distance (entries.begin(), match) : -1;
    }

    bool PresetManager::loadPresetAtIndex (int index)
    {
        if (! juce::isPositiveAndBelow (index, (int) entries.size()))
            return false;

        const auto& entry = entries[(size_t) index];

        if (entry.isInit)
        {
            // Init sets each ranged parameter to its default one at a time, telling the host of
            // every change, instead of replacing the tree.
            for (auto* parameter : parameters.processor.getParameters())
                if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                    ranged->setValueNotifyingHost (ranged->getDefaultValue());
        }
        else if (entry.isFactory)
        {
            // Factory text goes through the plain parser; restore then refuses a document whose
            // root is not the tree's type.
            const auto document = juce::XmlDocument::parse (entry.xmlText);

            if (document == nullptr || ! ParameterState::restore (parameters, *document))
                return false;
        }
        else if (! PresetFile::load (parameters, entry.file))
        {
            return false;
        }

        // This is reached only after a successful load, so a failed one leaves the current preset
        // as it was.
        currentName = entry.name;
        currentCategory = entry.category;
        currentIndex = index;
        return true;
    }
}
