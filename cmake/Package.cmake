# The Debian package: `cpack` in the build folder (scripts/package.sh runs it) writes
# velmora_<VERSION>-1_<arch>.deb, everything under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VENDOR "Orvanta Audio")
set(CPACK_PACKAGE_CONTACT "Orvanta Audio <velmora@orvanta.audio>")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY "${CMAKE_BINARY_DIR}/package")
# CPack's install step would otherwise build every target first, the tests and the benchmark
# included, one job at a time: scripts/package.sh builds what the package holds before it runs.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

# One package of every component but the licence text, which Debian keeps in common-licenses.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL plugins application tools manuals docs debian)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Orvanta Audio <velmora@orvanta.audio>")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://orvanta.audio")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the binaries open at run time (dlopen), which dpkg-shlibdeps cannot see; its own findings are
# added to these. The framework's windows need Xlib and its extension library and use the cursor,
# multi-monitor, screen-size and screen-saver libraries where they are; the Standalone
# opens libjack when it starts and falls back to ALSA without it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libx11-6, libxext6")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "pipewire-jack | libjack-jackd2-0, libxcursor1, libxinerama1, libxrandr2, libxss1")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "four-band reverb plug-in (VST3, LV2) and application")
# The synopsis above is the Description's first line; this is the long text under it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Velmora splits its input at three Linkwitz-Riley crossovers and sends each
of the four bands through a reverb of its own: Room, Hall, Plate, Chamber,
Spring, Ambience, Shimmer, Reverse or Gated, each with its own pre-delay,
size, decay, damping, stereo width and dry/wet level. A scalable editor
shows the output's spectrum with draggable crossovers, 32 factory presets
and the user's own.
.
This package contains the VST3 and LV2 plug-ins for audio workstations,
the stand-alone application for ALSA and JACK, and velmora-render, which
renders audio files through the reverb from the command line.")

# Debian's JUCE asks the packages built with it to name its source in Built-Using. CPack has no
# field for it, so a step after packaging adds it (cmake/DebianBuiltUsing.cmake).
execute_process(COMMAND dpkg-query --show "--showformat=\${source:Version}" juce-modules-source
    OUTPUT_VARIABLE velmora_juce_source_version
    RESULT_VARIABLE velmora_juce_query
    ERROR_QUIET)
if(velmora_juce_query EQUAL 0 AND velmora_juce_source_version)
    set(CPACK_VELMORA_BUILT_USING "juce (= ${velmora_juce_source_version})")
    set(CPACK_POST_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/DebianBuiltUsing.cmake")
endif()

include(CPack)
