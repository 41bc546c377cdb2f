# Completes the dsp.ttl that JUCE's LV2 helper writes after every link of the LV2 binary:
#  - numbers in lv2:default, lv2:minimum, lv2:maximum and rdf:value as decimals (20000 -> 20000.0),
#    as the parameters are floats and checkers read a bare integer as xsd:integer;
#  - the plug-in's class (lv2:ReverbPlugin, so hosts list it under reverbs), its licence and its
#    project, and the maker as the company it is, with its address as a mailto: URI (JUCE writes
#    the bare address, which hosts resolve as a file next to the bundle).
# Safe to run again on a file it has completed.
#   cmake -DTTL=<bundle>/dsp.ttl -DPLUGIN_URI=... -DPROJECT_URI=... -DLICENSE_URI=...
#         -DNAME=... -DMAKER=... -DMAKER_HOME=... -DMAKER_EMAIL=... -P CompleteLv2Metadata.cmake
foreach(var TTL PLUGIN_URI PROJECT_URI LICENSE_URI NAME MAKER MAKER_HOME MAKER_EMAIL)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "CompleteLv2Metadata: ${var} is not set")
    endif()
endforeach()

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
