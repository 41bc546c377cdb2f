# Fetches the Space Grotesk TrueType files from their npm package, checks the package against a
# pinned SHA-256, and writes the three faces the plug-in embeds into FONT_DIR.
#
#   cmake -DFONT_DIR=<dir> -DPACKAGE_VERSION=<x.y.z> -DPACKAGE_SHA256=<hex> [-DTARBALL=<file>] -P FetchSpaceGrotesk.cmake
#
# TARBALL, when given, is a copy of the package fetched earlier (for machines without the npm
# registry); it is checked against the same hash.

foreach(var FONT_DIR PACKAGE_VERSION PACKAGE_SHA256)
    if(NOT ${var})
        message(FATAL_ERROR "FetchSpaceGrotesk: ${var} is not set")
    endif()
endforeach()

set(package "@expo-google-fonts/space-grotesk")
set(work_dir "${FONT_DIR}/package-${PACKAGE_VERSION}")
set(cached "${work_dir}/space-grotesk-${PACKAGE_VERSION}.tgz")
file(MAKE_DIRECTORY "${work_dir}")

function(hash_matches file result)
    set(${result} FALSE PARENT_SCOPE)
    if(EXISTS "${file}")
        file(SHA256 "${file}" actual)
        if(actual STREQUAL PACKAGE_SHA256)
            set(${result} TRUE PARENT_SCOPE)
        endif()
    endif()
endfunction()

hash_matches("${cached}" have_package)

if(NOT have_package AND TARBALL)
    file(COPY_FILE "${TARBALL}" "${cached}")
    hash_matches("${cached}" have_package)
endif()

if(NOT have_package)
    # npm pack only downloads the published tarball: nothing is installed, no node_modules appear.
    find_program(NPM npm REQUIRED)
    set(pack_dir "${work_dir}/pack")
    file(REMOVE_RECURSE "${pack_dir}")
    file(MAKE_DIRECTORY "${pack_dir}")
    execute_process(
        COMMAND "${NPM}" pack "${package}@${PACKAGE_VERSION}" --pack-destination "${pack_dir}" --silent
        WORKING_DIRECTORY "${pack_dir}"
        RESULT_VARIABLE npm_result
        OUTPUT_VARIABLE npm_output
        ERROR_VARIABLE npm_error)
    file(GLOB packed "${pack_dir}/*.tgz")
    list(LENGTH packed packed_count)
    if(NOT npm_result EQUAL 0 OR NOT packed_count EQUAL 1)
        message(FATAL_ERROR "FetchSpaceGrotesk: npm pack ${package}@${PACKAGE_VERSION} failed:\n${npm_output}${npm_error}")
    endif()
    file(RENAME "${packed}" "${cached}")
    file(REMOVE_RECURSE "${pack_dir}")
    hash_matches("${cached}" have_package)
endif()

if(NOT have_package)
    file(SHA256 "${cached}" actual)
    file(REMOVE "${cached}")
    message(FATAL_ERROR "FetchSpaceGrotesk: ${package}@${PACKAGE_VERSION} has SHA-256 ${actual}, expected ${PACKAGE_SHA256}")
endif()

set(unpack_dir "${work_dir}/unpacked")
file(REMOVE_RECURSE "${unpack_dir}")
file(ARCHIVE_EXTRACT INPUT "${cached}" DESTINATION "${unpack_dir}" PATTERNS "*.ttf")

foreach(pair "500Medium/SpaceGrotesk_500Medium.ttf=SpaceGrotesk-Medium.ttf"
             "700Bold/SpaceGrotesk_700Bold.ttf=SpaceGrotesk-Bold.ttf"
             "400Regular/SpaceGrotesk_400Regular.ttf=SpaceGrotesk-Regular.ttf")
    string(REPLACE "=" ";" pair "${pair}")
    list(GET pair 0 from)
    list(GET pair 1 to)
    if(NOT EXISTS "${unpack_dir}/package/${from}")
        message(FATAL_ERROR "FetchSpaceGrotesk: ${from} is missing from ${package}@${PACKAGE_VERSION}")
    endif()
    file(COPY_FILE "${unpack_dir}/package/${from}" "${FONT_DIR}/${to}")
    # The package's files carry an old date: the copies must look newer than this script.
    file(TOUCH "${FONT_DIR}/${to}")
endforeach()

file(REMOVE_RECURSE "${unpack_dir}")
