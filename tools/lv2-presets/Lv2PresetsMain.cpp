// velmora-lv2-presets: the factory presets for the LV2 bundle. The build runs it after each link of
// the LV2 (cmake/CompleteLv2Metadata.cmake): it writes presets.ttl and prints the manifest's entries
// for it. It needs juce_core and the preset registry only, never the plug-in's code, so the build
// machine can run its own copy whatever the plug-in is built for.
//
// usage: velmora-lv2-presets PLUGIN_URI PRESETS_TTL

#include "PresetTurtle.h"
#include "state/PresetNames.h"

#include <iostream>
#include <set>

namespace
{
    int fail (const juce::String& message)
    {
        std::cerr << "velmora-lv2-presets: " << message << std::endl;
        return 1;
    }
}

int main (int argc, char* argv[])
{
    if (argc != 3 || juce::String (argv[1]).isEmpty() || juce::String (argv[2]).isEmpty())
    {
        std::cerr << "usage: velmora-lv2-presets PLUGIN_URI PRESETS_TTL" << std::endl;
        return 2;
    }

    const auto pluginUri = juce::String::fromUTF8 (argv[1]);
    const auto output = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[2]));
    const auto presets = vlm::factoryPresets();

    if (presets.empty())
        return fail ("no factory presets are compiled in");

    // Hosts keep a preset's URI in their sessions: two presets on one URI, or one whose name has no
    // letter or digit to make it from, would make a session open the wrong preset.
    std::set<juce::String> uris;
    for (const auto& preset : presets)
    {
        const auto label = vlm::PresetNames::label (preset.category, preset.name);
        const auto uri = vlm::lv2::presetUri (pluginUri, preset);

        if (preset.category.isEmpty() || preset.name.isEmpty())
            return fail ("the factory preset '" + label + "' has no category or no name");
        if (uri.endsWithChar ('/') || uri.contains ("/presets//"))
            return fail ("the factory preset '" + label + "' has no letter or digit for its URI");
        if (! uris.insert (uri).second)
            return fail ("two factory presets share the URI " + uri);
        if (preset.stateBlob().isEmpty())
            return fail ("the factory preset '" + label + "' is not an XML document");
    }

    if (! output.replaceWithText (vlm::lv2::presetsTtl (pluginUri, presets), false, false, "\n"))
        return fail ("cannot write " + output.getFullPathName());

    std::cout << vlm::lv2::manifestEntries (pluginUri, presets);
    return 0;
}
