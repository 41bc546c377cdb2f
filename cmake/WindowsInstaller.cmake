# The Windows installer, dist's Velmora-<VERSION>-win64-setup.exe made in the build folder by the
# target velmora-installer: the VST3, the Standalone and the two tools, stripped, with the licences
# of everything linked into them (packaging/windows/gather-licenses.sh) and a short README, packed
# by Debian's makensis from packaging/windows/velmora.nsi.
find_program(VELMORA_MAKENSIS makensis)
if(NOT VELMORA_MAKENSIS)
    message(STATUS "makensis not found (Debian's nsis): the Windows installer is not built")
    return()
endif()

set(velmora_installer "${CMAKE_BINARY_DIR}/installer/Velmora-${PROJECT_VERSION}-win64-setup.exe")
set(velmora_stage "${CMAKE_BINARY_DIR}/installer/stage")
set(velmora_windows "${PROJECT_SOURCE_DIR}/packaging/windows")
set(velmora_strip "${CMAKE_STRIP}")

add_custom_command(OUTPUT "${velmora_installer}"
    COMMAND "${CMAKE_COMMAND}" -E rm -rf "${velmora_stage}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${velmora_stage}/Velmora.vst3/Contents/x86_64-win"
    COMMAND "${velmora_strip}" -o "${velmora_stage}/Velmora.vst3/Contents/x86_64-win/Velmora.vst3" "$<TARGET_FILE:Velmora_VST3>"
    COMMAND "${velmora_strip}" -o "${velmora_stage}/Velmora.exe" "$<TARGET_FILE:Velmora_Standalone>"
    COMMAND "${velmora_strip}" -o "${velmora_stage}/velmora-render.exe" "$<TARGET_FILE:velmora-render>"
    COMMAND "${velmora_strip}" -o "${velmora_stage}/velmora-measure.exe" "$<TARGET_FILE:velmora-measure>"
    COMMAND bash "${velmora_windows}/gather-licenses.sh" "${velmora_stage}/licenses"
    COMMAND bash -c "sed 's/@VERSION@/${PROJECT_VERSION}/g; s/$/\\r/' \"$1\" >\"$2\"" readme
            "${velmora_windows}/README.txt.in" "${velmora_stage}/README.txt"
    COMMAND "${VELMORA_MAKENSIS}" -V2 "-DVERSION=${PROJECT_VERSION}" "-DSTAGE=${velmora_stage}" "-DOUTFILE=${velmora_installer}"
            "${velmora_windows}/velmora.nsi"
    DEPENDS Velmora_VST3 Velmora_Standalone velmora-render velmora-measure
            "${velmora_windows}/velmora.nsi" "${velmora_windows}/gather-licenses.sh" "${velmora_windows}/README.txt.in"
            "${PROJECT_SOURCE_DIR}/LICENSE" "${PROJECT_SOURCE_DIR}/packaging/debian/copyright"
    COMMENT "Packing the Windows installer"
    VERBATIM)

add_custom_target(velmora-installer ALL DEPENDS "${velmora_installer}")
set_target_properties(velmora-installer PROPERTIES INSTALLER_FILE "${velmora_installer}")
