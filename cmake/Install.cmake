# Where Velmora's files go on a Linux system: `cmake --install build --prefix P` (DESTDIR is
# honoured, `--strip` strips every binary). The components:
#   plugins      P/lib/vst3/Velmora.vst3, P/lib/lv2/Velmora.lv2
#   application  P/bin/velmora (the Standalone), its desktop entry, icons and AppStream metadata
#   tools        P/bin/velmora-render
#   manuals      P/share/man/man1/velmora.1.gz, velmora-render.1.gz
#   docs         P/share/doc/velmora/README.md
#   license      P/share/doc/velmora/LICENSE (a Debian package points at common-licenses instead)
#   debian       the package's copyright file and changelog; installed only when asked for by name
include(GNUInstallDirs)

# Hosts look for plug-ins in <prefix>/lib/vst3 and <prefix>/lib/lv2 on every distribution, whatever
# its library folder is (Debian's is lib/<multiarch>), so these two are not CMAKE_INSTALL_LIBDIR.
set(VELMORA_INSTALL_VST3_DIR "lib/vst3" CACHE STRING "Where the VST3 bundle is installed, below the prefix")
set(VELMORA_INSTALL_LV2_DIR "lib/lv2" CACHE STRING "Where the LV2 bundle is installed, below the prefix")
set(velmora_docdir "${CMAKE_INSTALL_DATAROOTDIR}/doc/velmora")
set(velmora_app_id "audio.orvanta.velmora")
set(velmora_packaging "${PROJECT_SOURCE_DIR}/packaging")

# The release date that the metadata states is the Debian changelog's newest entry's.
file(STRINGS "${velmora_packaging}/debian/changelog" velmora_changelog_trailers REGEX "^ -- ")
list(GET velmora_changelog_trailers 0 velmora_latest_trailer)
if(NOT velmora_latest_trailer MATCHES ", ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    message(FATAL_ERROR "packaging/debian/changelog: cannot read the date of the newest entry")
endif()
set(velmora_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND velmora_months "${CMAKE_MATCH_2}" velmora_month)
math(EXPR velmora_month "${velmora_month} + 1" OUTPUT_FORMAT DECIMAL)
string(LENGTH "${CMAKE_MATCH_1}" velmora_day_digits)
set(velmora_day "${CMAKE_MATCH_1}")
if(velmora_day_digits EQUAL 1)
    set(velmora_day "0${velmora_day}")
endif()
if(velmora_month LESS 10)
    set(velmora_month "0${velmora_month}")
endif()
set(VELMORA_RELEASE_DATE "${CMAKE_MATCH_3}-${velmora_month}-${velmora_day}")

# Strips the installed binaries under `cmake --install --strip` and in packages; the bundles and
# the renamed Standalone are installed as files, which CMake's own stripping does not reach.
function(velmora_strip_on_install component)
    string(REPLACE ";" "\" \"" files "${ARGN}")
    install(CODE "
        if(CMAKE_INSTALL_DO_STRIP)
            foreach(pattern \"${files}\")
                file(GLOB_RECURSE binaries \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${pattern}\")
                foreach(binary IN LISTS binaries)
                    execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded --remove-section=.comment
                                            --remove-section=.note \"\${binary}\" COMMAND_ERROR_IS_FATAL ANY)
                endforeach()
            endforeach()
        endif()" COMPONENT ${component})
endfunction()

# The plug-in bundles, whole. Their binaries are libraries a host opens, not programs.
foreach(format VST3 LV2)
    get_target_property(velmora_bundle Velmora_${format} JUCE_PLUGIN_ARTEFACT_FILE)
    install(DIRECTORY "${velmora_bundle}"
        DESTINATION "${VELMORA_INSTALL_${format}_DIR}"
        COMPONENT plugins
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
        DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endforeach()
velmora_strip_on_install(plugins "${VELMORA_INSTALL_VST3_DIR}/Velmora.vst3/*.so" "${VELMORA_INSTALL_LV2_DIR}/Velmora.lv2/*.so")

# The Standalone under the command name a user types.
install(PROGRAMS "$<TARGET_FILE:Velmora_Standalone>" DESTINATION "${CMAKE_INSTALL_BINDIR}" RENAME velmora COMPONENT application)
velmora_strip_on_install(application "${CMAKE_INSTALL_BINDIR}/velmora")

if(TARGET velmora-render)
    install(TARGETS velmora-render RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT tools)
endif()

# Desktop integration: the entry, the AppStream metadata and the icon in every size the skin
# renderer draws.
set(velmora_icon_sizes 16 24 32 48 64 128 256 512)
string(REPLACE ";" "," velmora_icon_sizes_text "${velmora_icon_sizes}")
set(velmora_icon_dir "${CMAKE_BINARY_DIR}/icons")
set(velmora_icons)
foreach(size IN LISTS velmora_icon_sizes)
    list(APPEND velmora_icons "${velmora_icon_dir}/velmora-${size}.png")
endforeach()
add_custom_command(OUTPUT ${velmora_icons}
    COMMAND velmora-skin --icons "${velmora_icon_dir}" --sizes "${velmora_icon_sizes_text}"
    DEPENDS velmora-skin
    COMMENT "Drawing the application's icons"
    VERBATIM)

configure_file("${velmora_packaging}/linux/${velmora_app_id}.metainfo.xml.in"
               "${CMAKE_BINARY_DIR}/${velmora_app_id}.metainfo.xml" @ONLY)

install(FILES "${velmora_packaging}/linux/${velmora_app_id}.desktop"
        DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/applications" COMPONENT application)
install(FILES "${CMAKE_BINARY_DIR}/${velmora_app_id}.metainfo.xml"
        DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/metainfo" COMPONENT application)
foreach(size IN LISTS velmora_icon_sizes)
    install(FILES "${velmora_icon_dir}/velmora-${size}.png"
            DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${size}x${size}/apps"
            RENAME velmora.png COMPONENT application)
endforeach()

# Manual pages, with the version filled in and compressed as distributions ship them.
set(velmora_manuals)
foreach(page velmora.1 velmora-render.1)
    configure_file("${velmora_packaging}/man/${page}" "${CMAKE_BINARY_DIR}/man/${page}" @ONLY)
    add_custom_command(OUTPUT "${CMAKE_BINARY_DIR}/man/${page}.gz"
        COMMAND gzip -9nf -k "${page}"
        DEPENDS "${CMAKE_BINARY_DIR}/man/${page}"
        WORKING_DIRECTORY "${CMAKE_BINARY_DIR}/man"
        VERBATIM)
    list(APPEND velmora_manuals "${CMAKE_BINARY_DIR}/man/${page}.gz")
endforeach()
install(FILES ${velmora_manuals} DESTINATION "${CMAKE_INSTALL_MANDIR}/man1" COMPONENT manuals)

add_custom_command(OUTPUT "${CMAKE_BINARY_DIR}/debian/changelog.Debian.gz"
    COMMAND "${CMAKE_COMMAND}" -E copy "${velmora_packaging}/debian/changelog" changelog.Debian
    COMMAND gzip -9nf changelog.Debian
    DEPENDS "${velmora_packaging}/debian/changelog"
    WORKING_DIRECTORY "${CMAKE_BINARY_DIR}/debian"
    VERBATIM)
file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/debian")

add_custom_target(velmora_install_files ALL
    DEPENDS ${velmora_icons} ${velmora_manuals} "${CMAKE_BINARY_DIR}/debian/changelog.Debian.gz")

install(FILES "${PROJECT_SOURCE_DIR}/README.md" DESTINATION "${velmora_docdir}" COMPONENT docs)
install(FILES "${PROJECT_SOURCE_DIR}/LICENSE" DESTINATION "${velmora_docdir}" COMPONENT license)
install(FILES "${velmora_packaging}/debian/copyright" "${CMAKE_BINARY_DIR}/debian/changelog.Debian.gz"
        DESTINATION "${velmora_docdir}" COMPONENT debian EXCLUDE_FROM_ALL)
