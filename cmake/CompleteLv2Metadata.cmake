# Completes the Turtle files that JUCE's LV2 helper writes into the bundle after every link of the
# LV2 binary. In dsp.ttl:
#  - numbers in lv2:default, lv2:minimum, lv2:maximum and rdf:value as decimals (20000 -> 20000.0),
#    as the parameters are floats and checkers read a bare integer as xsd:integer;
#  - the plug-in's class (lv2:ReverbPlugin, so hosts list it under reverbs), its licence and its
#    project, and the maker as the company it is, with its address as a mailto: URI (JUCE writes
#    the bare address, which hosts resolve as a file next to the bundle).
# In manifest.ttl, the factory presets in place of JUCE's one preset per host program (the plug-in's
# single program has no name and is no preset): PRESET_WRITER (velmora-lv2-presets) writes them into
# presets.ttl and gives the manifest's entries for them; in a cross build it runs through the
# emulator (PRESET_WRITER_EMULATOR, empty otherwise), as JUCE's LV2 helper does.
# Safe to run again on files it has completed.
#   cmake -DBUNDLE=<bundle> -DPRESET_WRITER=... [-DPRESET_WRITER_EMULATOR=...] -DPLUGIN_URI=... -DPROJECT_URI=... -DLICENSE_URI=...
#         -DNAME=... -DMAKER=... -DMAKER_HOME=... -DMAKER_EMAIL=... -P CompleteLv2Metadata.cmake
foreach(var BUNDLE PRESET_WRITER PLUGIN_URI PROJECT_URI LICENSE_URI NAME MAKER MAKER_HOME MAKER_EMAIL)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "CompleteLv2Metadata: ${var} is not set")
    endif()
endforeach()

set(TTL "${BUNDLE}/dsp.ttl")
file(READ "${TTL}" ttl)

# A whole number followed by a blank, a tab, ';' or the end of the line; never the integer part of
# a decimal, which a '.' follows.
string(REGEX REPLACE "((lv2:default|lv2:minimum|lv2:maximum|rdf:value) -?[0-9]+)([ \t;\n])" "\\1.0\\3" ttl "${ttl}")

# JUCE writes one 'a lv2:Plugin' for the plug-in itself; ports and groups have other types.
string(REPLACE "\ta lv2:Plugin ;\n" "\ta lv2:Plugin , lv2:ReverbPlugin ;\n" ttl "${ttl}")
string(REPLACE "\t\ta foaf:Person ;\n" "\t\ta foaf:Organization ;\n" ttl "${ttl}")
string(REPLACE "foaf:mbox <${MAKER_EMAIL}>" "foaf:mbox <mailto:${MAKER_EMAIL}>" ttl "${ttl}")

if(NOT ttl MATCHES "doap:license")
    string(REGEX REPLACE "(\tdoap:description \"[^\"\n]*\" ;\n)"
           "\\1\tdoap:license <${LICENSE_URI}> ;\n\tlv2:project <${PROJECT_URI}> ;\n" ttl "${ttl}")
    string(APPEND ttl
        "\n<${PROJECT_URI}>\n"
        "\ta doap:Project ;\n"
        "\tdoap:name \"${NAME}\" ;\n"
        "\tdoap:homepage <${MAKER_HOME}> ;\n"
        "\tdoap:license <${LICENSE_URI}> ;\n"
        "\tdoap:maintainer [\n"
        "\t\ta foaf:Organization ;\n"
        "\t\tfoaf:name \"${MAKER}\" ;\n"
        "\t\tfoaf:homepage <${MAKER_HOME}> ;\n"
        "\t\tfoaf:mbox <mailto:${MAKER_EMAIL}> ;\n"
        "\t] .\n")
endif()

# Fail the build rather than ship a bundle the checks above did not reach (a JUCE that writes the
# file differently).
foreach(expected "lv2:ReverbPlugin" "doap:license <${LICENSE_URI}>" "lv2:project <${PROJECT_URI}>" "foaf:Organization"
                 "foaf:mbox <mailto:${MAKER_EMAIL}>")
    string(FIND "${ttl}" "${expected}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "CompleteLv2Metadata: could not add '${expected}' to ${TTL}")
    endif()
endforeach()
if(ttl MATCHES "foaf:mbox <>" OR ttl MATCHES "foaf:mbox <[^m]")
    message(FATAL_ERROR "CompleteLv2Metadata: ${TTL} names the maker's address without mailto:")
endif()
if(ttl MATCHES "(lv2:default|lv2:minimum|lv2:maximum) -?[0-9]+[ \t;\n]")
    message(FATAL_ERROR "CompleteLv2Metadata: ${TTL} still has a whole number where a float belongs")
endif()

file(WRITE "${TTL}" "${ttl}")

# --- manifest.ttl: the factory presets ----------------------------------------------------------
set(MANIFEST "${BUNDLE}/manifest.ttl")
file(READ "${MANIFEST}" manifest)

# JUCE's program presets: a label and a state that holds only the program's number.
string(REGEX REPLACE
       "<[^>\n]*>\n\ta pset:Preset ;\n\tlv2:appliesTo <[^>\n]*> ;\n\trdfs:label \"[^\n]*\" ;\n\tstate:state \\[ <[^>\n]*:Program> [^\n]*\n\n?"
       "" manifest "${manifest}")
if(manifest MATCHES ":Program>")
    message(FATAL_ERROR "CompleteLv2Metadata: could not remove JUCE's program preset from ${MANIFEST}")
endif()
foreach(prefix lv2 pset rdfs)
    if(NOT manifest MATCHES "@prefix ${prefix}: ")
        message(FATAL_ERROR "CompleteLv2Metadata: ${MANIFEST} declares no '${prefix}:' prefix for the presets' entries")
    endif()
endforeach()

execute_process(COMMAND ${PRESET_WRITER_EMULATOR} "${PRESET_WRITER}" "${PLUGIN_URI}" "${BUNDLE}/presets.ttl"
                OUTPUT_VARIABLE preset_entries
                RESULT_VARIABLE preset_status)
if(NOT preset_status EQUAL 0 OR NOT preset_entries MATCHES "pset:Preset")
    message(FATAL_ERROR "CompleteLv2Metadata: ${PRESET_WRITER} wrote no presets (${preset_status})")
endif()

# Entries an earlier run added give way to the new ones.
set(preset_marker "# The factory presets, described in presets.ttl (velmora-lv2-presets).\n")
string(FIND "${manifest}" "${preset_marker}" at)
if(NOT at EQUAL -1)
    string(SUBSTRING "${manifest}" 0 ${at} manifest)
endif()
string(STRIP "${manifest}" manifest)
string(APPEND manifest "\n\n" "${preset_marker}" "${preset_entries}")

file(WRITE "${MANIFEST}" "${manifest}")
