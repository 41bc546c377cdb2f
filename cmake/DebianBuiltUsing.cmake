# Runs after CPack has written the Debian package: adds the Built-Using field naming the JUCE
# source the binaries were compiled from (CPACK_VELMORA_BUILT_USING), then packs it again.
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
    if(NOT deb MATCHES "\\.deb$")
        continue()
    endif()

    set(tree "${deb}.tree")
    file(REMOVE_RECURSE "${tree}")
    execute_process(COMMAND dpkg-deb --raw-extract "${deb}" "${tree}" COMMAND_ERROR_IS_FATAL ANY)

    file(READ "${tree}/DEBIAN/control" control)
    if(NOT control MATCHES "\nBuilt-Using:")
        string(REPLACE "\nDescription:" "\nBuilt-Using: ${CPACK_VELMORA_BUILT_USING}\nDescription:" control "${control}")
        file(WRITE "${tree}/DEBIAN/control" "${control}")
    endif()

    execute_process(COMMAND dpkg-deb --root-owner-group -Zxz --build "${tree}" "${deb}"
        OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE_RECURSE "${tree}")
endforeach()
