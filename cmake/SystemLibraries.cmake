# Upstream JUCE compiles its own copies of zlib, libpng and libjpeg. Debian's ships without them and
# includes the system's headers instead, so only such a JUCE needs the libraries linked here; the
# DSP-only build uses no image code and needs zlib alone.
set(velmora_system_codecs)
if(NOT EXISTS "${velmora_juce_modules}/juce_core/zip/zlib")
    list(APPEND velmora_system_codecs zlib)
endif()
if(NOT VELMORA_DSP_ONLY)
    if(NOT EXISTS "${velmora_juce_modules}/juce_graphics/image_formats/pnglib")
        list(APPEND velmora_system_codecs libpng)
    endif()
    if(NOT EXISTS "${velmora_juce_modules}/juce_graphics/image_formats/jpglib")
        list(APPEND velmora_system_codecs libjpeg)
    endif()
endif()

add_library(velmora_system_libraries INTERFACE)

find_package(PkgConfig)
if(velmora_system_codecs)
    if(NOT PKG_CONFIG_FOUND)
        message(FATAL_ERROR "This JUCE uses the system's ${velmora_system_codecs}: pkg-config is needed to find them")
    endif()
    pkg_check_modules(VELMORA_CODECS REQUIRED IMPORTED_TARGET ${velmora_system_codecs})
    target_link_libraries(velmora_system_libraries INTERFACE PkgConfig::VELMORA_CODECS)
endif()

# FLAC is the renderer's alone (tools/render compiles the framework's FLAC codec itself): the
# plug-ins and the Standalone never read a FLAC file, so they do not link libFLAC.
if(PKG_CONFIG_FOUND)
    pkg_check_modules(VELMORA_FLAC IMPORTED_TARGET flac)
endif()
