// Opens the built VST3 and LV2 binaries through JUCE's plug-in hosting, as a DAW would: checks
// the published parameters and their defaults, the programs and the LV2 presets, and processes
// audio. A broken export fails here.
//
// usage: velmora-host-test VST3_BINARY [LV2_BUNDLE LV2_URI]   (the VST3 binary inside its bundle;
//        the LV2 where it is built)

#include "state/StateBlob.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <PresetData.h>

#include <cstdlib>
#include <iostream>
#include <map>
#include <set>

#if JUCE_WINDOWS
 #include <windows.h>
 #include <psapi.h>
#else
 #include <X11/Xlib.h>
 #include <unistd.h>
#endif

namespace
{
    struct Expected
    {
        juce::String name;
        float start, end, centre, defaultValue;
    };

    // Names and defaults as a host sees them; "centre" is the value at mid-travel of a skewed range.
    std::vector<Expected> expectedParameters()
    {
        std::vector<Expected> rows {
            { "Crossover Low / Low-Mid", 20, 20000, 1000, 200 },
            { "Crossover Low-Mid / High-Mid", 20, 20000, 1000, 1000 },
            { "Crossover High-Mid / High", 20, 20000, 1000, 5000 },
            { "Input Gain", -24, 24, 0, 0 },
            { "Output Gain", -24, 24, 0, 0 },
        };

        for (juce::String band : { "Low", "Low-Mid", "High-Mid", "High" })
        {
            rows.push_back ({ band + " Reverb Enabled", 0, 1, 0.5f, 1 });
            rows.push_back ({ band + " Solo", 0, 1, 0.5f, 0 });
            rows.push_back ({ band + " Reverb Type", 0, 8, 4, 0 });
            rows.push_back ({ band + " Pre-Delay", 0, 250, 125, 20 });
            rows.push_back ({ band + " Size", 0, 1, 0.5f, 0.5f });
            rows.push_back ({ band + " Decay", 50, 10000, 400, 50 });
            rows.push_back ({ band + " Damping", 0, 1, 0.5f, 0.5f });
            rows.push_back ({ band + " Width", 0, 1, 0.5f, 0.5f });
            rows.push_back ({ band + " Dry/Wet", 0, 1, 0.5f, 0.35f });
        }

        return rows;
    }

    float normalised (const Expected& e)
    {
        juce::NormalisableRange<float> range (e.start, e.end);
        range.setSkewForCentre (e.centre);
        return range.convertTo0to1 (e.defaultValue);
    }

    int failures = 0;

    void check (bool ok, const juce::String& what)
    {
        if (! ok)
        {
            ++failures;
            std::cout << "FAILED: " << what << std::endl;
        }
    }

    /** VST3 keeps the processor's parameter order and normalisation. LV2 ports carry real
        values, which JUCE's LV2 host maps linearly onto 0..1, and hosts order them as they like,
        so there each parameter is found by name. */
    enum class Published
    {
        inOrderSkewed,
        byNameLinear
    };

    void checkParameters (const juce::String& format, juce::AudioPluginInstance& plugin, Published published)
    {
        // The format wrappers add a host bypass of their own; everything else is ours.
        juce::Array<juce::AudioProcessorParameter*> params;
        for (auto* p : plugin.getParameters())
            if (p != plugin.getBypassParameter() && p->getName (100) != "Bypass")
                params.add (p);

        const auto expected = expectedParameters();
        check (params.size() == (int) expected.size(), format + " publishes " + juce::String (params.size()) + " parameters");

        for (size_t i = 0; i < expected.size(); ++i)
        {
            const auto& e = expected[i];
            juce::AudioProcessorParameter* param = nullptr;

            if (published == Published::inOrderSkewed)
            {
                param = (int) i < params.size() ? params[(int) i] : nullptr;
                check (param != nullptr && param->getName (100) == e.name,
                       format + " parameter " + juce::String ((int) i) + " is not '" + e.name + "'");
            }
            else
            {
                for (auto* p : params)
                    if (p->getName (100) == e.name)
                        param = p;

                check (param != nullptr, format + " has no parameter '" + e.name + "'");
            }

            if (param == nullptr)
                continue;

            const auto want = published == Published::inOrderSkewed ? normalised (e) : (e.defaultValue - e.start) / (e.end - e.start);
            check (std::abs (param->getDefaultValue() - want) < 1.0e-3f,
                   format + " " + e.name + " default " + juce::String (param->getDefaultValue()) + ", expected " + juce::String (want));
            check (std::abs (param->getValue() - want) < 1.0e-3f,
                   format + " " + e.name + " starts at " + juce::String (param->getValue()) + ", expected " + juce::String (want));
        }
    }

    void exercise (const juce::String& format, juce::AudioPluginInstance& plugin, Published published)
    {
        std::cout << format << ": " << plugin.getName() << ", " << plugin.getParameters().size() << " parameters" << std::endl;
        check (plugin.getName() == "Velmora", format + " name is '" + plugin.getName() + "'");
        checkParameters (format, plugin, published);

        constexpr double rate = 48000.0;
        constexpr int block = 512;
        plugin.setRateAndBufferSizeDetails (rate, block);
        plugin.prepareToPlay (rate, block);

        const auto channels = juce::jmax (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());
        check (plugin.getTotalNumOutputChannels() == 2, format + " has " + juce::String (plugin.getTotalNumOutputChannels()) + " outputs");

        juce::AudioBuffer<float> buffer (channels, block);
        juce::MidiBuffer midi;
        juce::Random random (1);
        double energy = 0.0;

        for (int n = 0; n < 50; ++n)
        {
            for (int c = 0; c < channels; ++c)
                for (int i = 0; i < block; ++i)
                    buffer.setSample (c, i, 0.5f * (random.nextFloat() - 0.5f));

            plugin.processBlock (buffer, midi);

            for (int c = 0; c < plugin.getTotalNumOutputChannels(); ++c)
                for (int i = 0; i < block; ++i)
                {
                    const auto s = buffer.getSample (c, i);
                    check (std::isfinite (s), format + " output is not finite");
                    if (! std::isfinite (s))
                        return;
                    energy += (double) s * s;
                }
        }

        check (energy > 1.0, format + " output is silent");
        plugin.releaseResources();
    }

    void processSilence (juce::AudioPluginInstance& plugin)
    {
        // VST3 hands parameter changes to the processor with the audio, so a block must run.
        juce::AudioBuffer<float> buffer (juce::jmax (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels()), 512);
        buffer.clear();
        juce::MidiBuffer midi;
        plugin.processBlock (buffer, midi);
    }

    /** Random values into every parameter, the state saved, loaded into a second instance:
        every value must come back. */
    void checkStateRoundTrip (const juce::String& format, juce::AudioPluginInstance& first, juce::AudioPluginInstance& second)
    {
        juce::Random random (2026);
        const auto& params = first.getParameters();

        for (auto* p : params)
        {
            if (p == first.getBypassParameter())
                continue;

            const auto steps = p->getNumSteps();
            auto value = random.nextFloat();
            if (p->isDiscrete() && steps > 1)
                value = (float) random.nextInt (steps) / (float) (steps - 1);
            p->setValueNotifyingHost (value);
        }

        first.prepareToPlay (48000.0, 512);
        second.prepareToPlay (48000.0, 512);
        processSilence (first);

        juce::MemoryBlock state;
        first.getStateInformation (state);
        check (state.getSize() > 0, format + " saved an empty state");

        second.setStateInformation (state.getData(), (int) state.getSize());
        processSilence (second);

        // The plug-in keeps each value on its parameter's step grid (0.001 of the range at the
        // coarsest), which the host's own copy of the value it sent does not know about.
        int mismatches = 0;
        for (int i = 0; i < params.size(); ++i)
        {
            const auto a = params[i]->getValue(), b = second.getParameters()[i]->getValue();
            if (std::abs (a - b) > 6.0e-4f && ++mismatches <= 5)
                check (false,
                       format + " state lost " + params[i]->getName (100) + ": " + juce::String (a) + " came back as " + juce::String (b));
        }

        check (mismatches == 0, format + " state round trip: " + juce::String (mismatches) + " parameter(s) differ");
    }

    /** The plug-in has one unnamed program, and the presets are the editor's. JUCE's VST3 wrapper
        adds the program-change parameter through which JUCE's VST3 host lists programs only for
        more than one, so a host sees no program list at all. */
    void checkNoProgramList (juce::AudioPluginInstance& plugin)
    {
        check (plugin.getNumPrograms() == 0,
               "VST3 lists " + juce::String (plugin.getNumPrograms()) + " programs, the first named '" + plugin.getProgramName (0) + "'");
    }

   #if JUCE_PLUGINHOST_LV2
    /** A factory preset as its file in the bank has it: "Category#Name.xml" and its values. */
    struct FactoryPreset
    {
        juce::String category, name;
        std::map<juce::String, double> values;

        juce::String label() const { return category + " / " + name; }
    };

    std::vector<FactoryPreset> factoryBank()
    {
        std::vector<FactoryPreset> bank;

        for (int i = 0; i < PresetData::namedResourceListSize; ++i)
        {
            const juce::String file (PresetData::originalFilenames[i]);
            FactoryPreset preset { file.upToFirstOccurrenceOf ("#", false, false),
                                   file.fromFirstOccurrenceOf ("#", false, false).upToLastOccurrenceOf (".xml", false, false),
                                   {} };

            int size = 0;
            const auto* data = PresetData::getNamedResource (PresetData::namedResourceList[i], size);
            if (const auto xml = juce::XmlDocument::parse (juce::String::fromUTF8 (data, size)))
                for (const auto* param : xml->getChildWithTagNameIterator ("PARAM"))
                    preset.values[param->getStringAttribute ("id")] = param->getStringAttribute ("value").getDoubleValue();

            bank.push_back (preset);
        }

        return bank;
    }

    /** The plug-in's own state document inside the Turtle that JUCE's LV2 host saves: the
        StateString property holds the state blob in MemoryBlock's base64. */
    std::unique_ptr<juce::XmlElement> pluginStateIn (const juce::MemoryBlock& turtle, const juce::String& lv2Uri)
    {
        const auto literal = turtle.toString()
                                 .fromFirstOccurrenceOf ("<" + lv2Uri + ":StateString>", false, false)
                                 .fromFirstOccurrenceOf ("\"", false, false)
                                 .upToFirstOccurrenceOf ("\"", false, false);
        juce::MemoryBlock blob;
        if (literal.isEmpty() || ! blob.fromBase64Encoding (literal))
            return {};

        return vlm::StateBlob::unwrap (blob.getData(), (int) blob.getSize());
    }

    /** LV2 hosts list the factory presets (lilv, from the bundle's presets.ttl) as programs, each
        by its label; applying one restores it through the plug-in's state, which then holds that
        preset's values and names it, as the editor's preset strip shows it. */
    void checkLv2Presets (juce::AudioPluginInstance& plugin, const juce::String& lv2Uri)
    {
        const auto bank = factoryBank();
        check (bank.size() == 32, "the bank has " + juce::String ((int) bank.size()) + " factory presets");
        check (plugin.getNumPrograms() == (int) bank.size(), "LV2 lists " + juce::String (plugin.getNumPrograms()) + " presets");
        std::set<juce::String> listed;

        for (int program = 0; program < plugin.getNumPrograms(); ++program)
        {
            const auto label = plugin.getProgramName (program);
            const auto preset = std::find_if (bank.begin(), bank.end(), [&] (const FactoryPreset& p) { return p.label() == label; });
            check (listed.insert (label).second, "LV2 lists '" + label + "' twice");

            if (preset == bank.end())
            {
                check (false, "LV2 lists a preset '" + label + "' that is no factory preset");
                continue;
            }

            plugin.setCurrentProgram (program);
            juce::MemoryBlock turtle;
            plugin.getStateInformation (turtle);
            const auto state = pluginStateIn (turtle, lv2Uri);

            if (state == nullptr)
            {
                check (false, "LV2 state after '" + label + "' holds no state of the plug-in");
                continue;
            }

            const auto name = state->getStringAttribute (vlm::StateBlob::presetNameAttribute);
            const auto category = state->getStringAttribute (vlm::StateBlob::presetCategoryAttribute);
            check (name == preset->name && category == preset->category,
                   "LV2 state after '" + label + "' names '" + category + "', '" + name + "'");

            int mismatches = 0;
            for (const auto& [id, want] : preset->values)
            {
                const auto* param = state->getChildByAttribute ("id", id);
                const auto got = param != nullptr ? param->getStringAttribute ("value").getDoubleValue() : std::nan ("");
                if (! (std::abs (got - want) <= 1.0e-6 * std::max (1.0, std::abs (want))) && ++mismatches <= 3)
                    check (false,
                           "LV2 preset '" + label + "' gives " + id + " = " + juce::String (got) + ", expected " + juce::String (want));
            }

            check (preset->values.size() == 41 && mismatches == 0, "LV2 preset '" + label + "': " + juce::String (mismatches) + " of "
                                                                       + juce::String ((int) preset->values.size()) + " parameters differ");
        }

        std::cout << "LV2: " << plugin.getNumPrograms() << " presets listed and applied, each checked in the plug-in's state" << std::endl;
    }

   #endif

    /** Resident memory of this process in MB. */
    double residentMegabytes()
    {
       #if JUCE_WINDOWS
        PROCESS_MEMORY_COUNTERS counters {};
        GetProcessMemoryInfo (GetCurrentProcess(), &counters, sizeof counters);
        return (double) counters.WorkingSetSize / (1024.0 * 1024.0);
       #else
        const auto fields = juce::StringArray::fromTokens (juce::File ("/proc/self/statm").loadFileAsString(), true);
        return fields[1].getDoubleValue() * (double) sysconf (_SC_PAGESIZE) / (1024.0 * 1024.0);
       #endif
    }

    std::unique_ptr<juce::AudioPluginInstance> load (juce::AudioPluginFormat& format, const juce::String& identifier);

    /** A hundred instances in a row, as a session that opens and closes tracks: each processes a
        second of audio; memory must not grow with the count. */
    void checkRepeatedInstances (const juce::String& format, juce::AudioPluginFormat& pluginFormat, const juce::String& identifier)
    {
        double afterTen = 0.0;

        for (int n = 1; n <= 100; ++n)
        {
            auto plugin = load (pluginFormat, identifier);
            if (plugin == nullptr)
                return;

            plugin->prepareToPlay (48000.0, 512);
            juce::AudioBuffer<float> buffer (juce::jmax (plugin->getTotalNumInputChannels(), plugin->getTotalNumOutputChannels()), 512);
            juce::MidiBuffer midi;
            juce::Random random (n);

            for (int block = 0; block < 94; ++block)
            {
                for (int c = 0; c < buffer.getNumChannels(); ++c)
                    for (int i = 0; i < 512; ++i)
                        buffer.setSample (c, i, 0.2f * (random.nextFloat() - 0.5f));
                plugin->processBlock (buffer, midi);
            }

            plugin->releaseResources();
            plugin.reset();

            if (n == 10)
                afterTen = residentMegabytes();
        }

        const auto growth = residentMegabytes() - afterTen;
        std::cout << format << ": 100 instances, memory grew " << juce::String (growth, 1) << " MB after the tenth" << std::endl;
        check (growth < 40.0, format + " memory grew " + juce::String (growth, 1) + " MB over 90 instances");
    }

    /** Opens and closes the editor window over and over, as a user does while mixing, with
        audio running and a few timer ticks in each opening. Needs a display (Xvfb in CI). */
    void checkRepeatedEditors (const juce::String& format, juce::AudioPluginInstance& plugin)
    {
        if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        {
            std::cout << format << ": no display, editor not opened" << std::endl;
            return;
        }

        plugin.prepareToPlay (48000.0, 512);
        juce::AudioBuffer<float> buffer (juce::jmax (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels()), 512);
        juce::MidiBuffer midi;
        juce::Random random (3);
        double afterFive = 0.0;

        for (int n = 1; n <= 30; ++n)
        {
            std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.createEditorIfNeeded());
            check (editor != nullptr, format + " gave no editor");
            if (editor == nullptr)
                return;

            editor->setVisible (true);
            editor->addToDesktop (0);

            for (int tick = 0; tick < 4; ++tick)
            {
                for (int c = 0; c < buffer.getNumChannels(); ++c)
                    for (int i = 0; i < 512; ++i)
                        buffer.setSample (c, i, 0.2f * (random.nextFloat() - 0.5f));
                plugin.processBlock (buffer, midi);
                juce::MessageManager::getInstance()->runDispatchLoopUntil (25);
            }

            if (n == 1)
                check (editor->getWidth() == 1200 && editor->getHeight() == 880,
                       format + " editor opened at " + juce::String (editor->getWidth()) + " x " + juce::String (editor->getHeight()));

            editor.reset();
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

            if (n == 5)
                afterFive = residentMegabytes();
        }

        plugin.releaseResources();
        const auto growth = residentMegabytes() - afterFive;
        std::cout << format << ": 30 editors opened and closed, memory grew " << juce::String (growth, 1) << " MB after the fifth"
                  << std::endl;
        check (growth < 30.0, format + " memory grew " + juce::String (growth, 1) + " MB over 25 editors");
    }

    std::unique_ptr<juce::AudioPluginInstance> load (juce::AudioPluginFormat& format, const juce::String& identifier)
    {
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile (found, identifier);

        if (found.isEmpty())
        {
            check (false, format.getName() + " found no plug-in in " + identifier);
            return {};
        }

        juce::String error;
        auto instance = format.createInstanceFromDescription (*found[0], 48000.0, 512, error);
        check (instance != nullptr, format.getName() + " could not create " + identifier + ": " + error);
        return instance;
    }
}

/** A bare X server (Xvfb, no window manager) has not interned the window-manager atoms that a
    desktop always has; JUCE only looks them up, so it would set properties with atom 0 and X
    would end the process. Interning them first makes the virtual display look like a desktop.
    The connection stays open: a server left without clients resets and forgets its atoms. */
static void internDesktopAtoms()
{
   #if JUCE_LINUX || JUCE_BSD
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return;

    for (auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE", "WM_STATE",
                        "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN",
                        "_NET_WM_ALLOWED_ACTIONS", "_MOTIF_WM_HINTS", "_NET_FRAME_EXTENTS" })
        XInternAtom (display, name, False);

    XFlush (display);
   #endif
}

int main (int argc, char* argv[])
{
    if (argc != 2 && argc != 4)
    {
        std::cerr << "usage: velmora-host-test VST3_BINARY [LV2_BUNDLE LV2_URI]" << std::endl;
        return 2;
    }

    internDesktopAtoms();
    juce::ScopedJuceInitialiser_GUI juce;

    {
        // Hosts open the .vst3 bundle folder that holds the binary.
        auto bundle = juce::File (juce::String (argv[1]));
        while (! bundle.hasFileExtension ("vst3") && bundle.getParentDirectory() != bundle)
            bundle = bundle.getParentDirectory();

        juce::VST3PluginFormat vst3;
        if (auto plugin = load (vst3, bundle.getFullPathName()))
        {
            exercise ("VST3", *plugin, Published::inOrderSkewed);
            checkNoProgramList (*plugin);
            checkRepeatedEditors ("VST3", *plugin);
        }

        auto first = load (vst3, bundle.getFullPathName());
        auto second = load (vst3, bundle.getFullPathName());
        if (first != nullptr && second != nullptr)
            checkStateRoundTrip ("VST3", *first, *second);

        checkRepeatedInstances ("VST3", vst3, bundle.getFullPathName());
    }

   #if JUCE_PLUGINHOST_LV2
    if (argc == 4)
    {
        // Only the bundle under test: JUCE always searches ~/.lv2 too, where an installed copy
        // would stand in for the build's, so home is an empty folder while the host scans.
        const juce::File bundle { juce::String (argv[2]) };
        const juce::TemporaryFile emptyHome;
        emptyHome.getFile().createDirectory();
        const auto realHome = juce::SystemStats::getEnvironmentVariable ("HOME", {});
        setenv ("HOME", emptyHome.getFile().getFullPathName().toRawUTF8(), 1);
        juce::LV2PluginFormat lv2;
        check (bundle.getChildFile ("manifest.ttl").existsAsFile(), "the LV2 bundle has no manifest.ttl");

        juce::FileSearchPath path;
        path.add (bundle.getParentDirectory());
        lv2.searchPathsForPlugins (path, true, false);
        setenv ("HOME", realHome.toRawUTF8(), 1);

        if (auto plugin = load (lv2, juce::String (argv[3])))
        {
            exercise ("LV2", *plugin, Published::byNameLinear);
            checkLv2Presets (*plugin, juce::String (argv[3]));
        }

        auto first = load (lv2, juce::String (argv[3]));
        auto second = load (lv2, juce::String (argv[3]));
        if (first != nullptr && second != nullptr)
            checkStateRoundTrip ("LV2", *first, *second);

        checkRepeatedInstances ("LV2", lv2, juce::String (argv[3]));
    }
   #endif

    std::cout << (failures == 0 ? "all plug-in formats loaded" : juce::String (failures) + " check(s) failed") << std::endl;
    return failures == 0 ? 0 : 1;
}
