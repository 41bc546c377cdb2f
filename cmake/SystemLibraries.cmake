# Debian's JUCE ships without the codecs JUCE normally bundles: the modules include the system
# headers instead, so the matching Debian libraries are linked here.
find_package(PkgConfig REQUIRED)

pkg_check_modules(VELMORA_IMAGE_LIBS REQUIRED IMPORTED_TARGET libpng libjpeg zlib)
pkg_check_modules(VELMORA_FLAC IMPORTED_TARGET flac)

add_library(velmora_system_libraries INTERFACE)
target_link_libraries(velmora_system_libraries INTERFACE PkgConfig::VELMORA_IMAGE_LIBS)

if(VELMORA_FLAC_FOUND)
    set(VELMORA_HAVE_FLAC ON)
    target_link_libraries(velmora_system_libraries INTERFACE PkgConfig::VELMORA_FLAC)
else()
    set(VELMORA_HAVE_FLAC OFF)
endif()
