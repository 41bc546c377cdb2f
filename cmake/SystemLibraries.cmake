# Debian's JUCE ships without the codecs JUCE normally bundles: the modules include the system
# headers instead, so the matching Debian libraries are linked here.
find_package(PkgConfig REQUIRED)

pkg_check_modules(VELMORA_IMAGE_LIBS REQUIRED IMPORTED_TARGET libpng libjpeg zlib)

add_library(velmora_system_libraries INTERFACE)
target_link_libraries(velmora_system_libraries INTERFACE PkgConfig::VELMORA_IMAGE_LIBS)

# FLAC is the renderer's alone (tools/render compiles the framework's FLAC codec itself): the
# plug-ins and the Standalone never read a FLAC file, so they do not link libFLAC.
pkg_check_modules(VELMORA_FLAC IMPORTED_TARGET flac)
