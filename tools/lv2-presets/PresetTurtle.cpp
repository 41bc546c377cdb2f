/*
 * Writes the Turtle text for the LV2 factory presets. presetsTtl gives presets.ttl: a property for
 * JUCE's state key, a bank per category, then each preset with its label, its bank and its base64
 * state blob. manifestEntries gives the matching bank and preset lines for the manifest, each
 * pointing at presets.ttl. Both outputs build their URIs through bankUri and presetUri, which use
 * slug, so a preset gets the same URI in both. Categories come out once each, in the order they
 * first appear among the presets.
 */
#include "PresetTurtle.h"

#include "state/PresetNames.h"

namespace vlm::lv2
{
    namespace
    {
        /** Lower-case ASCII letters and digits; every other run of characters becomes one hyphen
            between words. */
        juce::String slug (const juce::String& text)
        {
            juce::String result;
            bool gap = false;

            // Runs of anything else only set `gap`, so a hyphen appears only between two words:
            // "Café  Hall!" gives "caf-hall". A text with no ASCII letter or digit gives an empty
            // slug, which leaves the URI ending in "/".
            for (auto c : text.toLowerCase())
            {
                if (! ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
                {
                    gap = true;
                    continue;
                }

                // The isNotEmpty check keeps a leading run from producing a leading hyphen.
                if (gap && result.isNotEmpty())
                    result += "-";

                result += juce::String::charToString (c);
                gap = false;
            }

            return result;
        }

        juce::String literal (const juce::String& text)
        {
            // Backslashes are escaped first so the backslashes added for quotes and line breaks
            // are not doubled: a"b becomes "a\"b".
            return "\"" + text.replace ("\\", "\\\\").replace ("\"", "\\\"").replace ("\n", "\\n").replace ("\r", "\\r") + "\"";
        }

        juce::String iri (const juce::String& uri)
        {
            // The URI is wrapped as it stands, with no escaping.
            return "<" + uri + ">";
        }

        /** Where JUCE's LV2 wrapper stores and retrieves the state blob: the plug-in's URI, ":" and
            "StateString" (juce_LV2_Client.cpp). Its value is the blob in MemoryBlock's base64. */
        juce::String stateKey (const juce::String& pluginUri)
        {
            return pluginUri + ":StateString";
        }

        juce::StringArray categoriesOf (const std::vector<FactoryPreset>& presets)
        {
            // addIfNotAlreadyThere keeps the first-appearance order, so the banks follow the order
            // of the preset list.
            juce::StringArray categories;
            for (const auto& preset : presets)
                categories.addIfNotAlreadyThere (preset.category);
            return categories;
        }

        const char* const prefixes = "@prefix lv2:   <http://lv2plug.in/ns/lv2core#> .\n"
                                     "@prefix pset:  <http://lv2plug.in/ns/ext/presets#> .\n"
                                     "@prefix rdf:   <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
                                     "@prefix rdfs:  <http://www.w3.org/2000/01/rdf-schema#> .\n"
                                     "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n";
    }

    juce::String presetUri (const juce::String& pluginUri, const FactoryPreset& preset)
    {
        // Built on bankUri, so every preset URI lies under its category's bank URI.
        return bankUri (pluginUri, preset.category) + "/" + slug (preset.name);
    }

    juce::String bankUri (const juce::String& pluginUri, const juce::String& category)
    {
        return pluginUri + "/presets/" + slug (category);
    }

    juce::String presetsTtl (const juce::String& pluginUri, const std::vector<FactoryPreset>& presets)
    {
        juce::MemoryOutputStream out;
        out << prefixes << "\n";

        // The key is JUCE's; described here, the states use no undefined property (lv2_validate).
        out << iri (stateKey (pluginUri)) << "\n"
            << "\ta rdf:Property ;\n"
            << "\trdfs:label \"Velmora state\" .\n\n";

        // Banks are written before the presets that refer to them through pset:bank.
        for (const auto& category : categoriesOf (presets))
            out << iri (bankUri (pluginUri, category)) << "\n"
                << "\ta pset:Bank ;\n"
                << "\tlv2:appliesTo " << iri (pluginUri) << " ;\n"
                << "\trdfs:label " << literal (category) << " .\n\n";

        // Each preset's state holds one property, JUCE's key, with the blob as a base64 string
        // literal.
        for (const auto& preset : presets)
            out << iri (presetUri (pluginUri, preset)) << "\n"
                << "\ta pset:Preset ;\n"
                << "\tlv2:appliesTo " << iri (pluginUri) << " ;\n"
                << "\trdfs:label " << literal (PresetNames::label (preset.category, preset.name)) << " ;\n"
                << "\tpset:bank " << iri (bankUri (pluginUri, preset.category)) << " ;\n"
                << "\tstate:state [\n"
                << "\t\t" << iri (stateKey (pluginUri)) << " " << literal (preset.stateBlob().toBase64Encoding()) << " ;\n"
                << "\t] .\n\n";

        return out.toString();
    }

    juce::String manifestEntries (const juce::String& pluginUri, const std::vector<FactoryPreset>& presets)
    {
        juce::MemoryOutputStream out;
        // Each entry appends to `out`; rdfs:seeAlso uses the relative IRI <presets.ttl>, which
        // resolves against the manifest's own location.
        const auto entry = [&] (const juce::String& uri, const char* type)
        {
            out << iri (uri) << "\n"
                << "\ta " << type << " ;\n"
                << "\tlv2:appliesTo " << iri (pluginUri) << " ;\n"
                << "\trdfs:seeAlso <presets.ttl> .\n\n";
        };

        for (const auto& category : categoriesOf (presets))
            entry (bankUri (pluginUri, category), "pset:Bank");

        for (const auto& preset : presets)
            entry (presetUri (pluginUri, preset), "pset:Preset");

        return out.toString();
    }
}
