# juce_add_binary_data for files the build itself makes: JUCE's own function wants every file to
# exist at configure time and does not regenerate when a file changes. This one runs the same
# generator (juceaide) whenever one of the files is rebuilt, and keeps the files' order.
function(velmora_add_generated_binary_data target)
    cmake_parse_arguments(ARG "" "NAMESPACE;HEADER_NAME" "SOURCES" ${ARGN})

    set(out_dir "${CMAKE_CURRENT_BINARY_DIR}/juce_binarydata_${target}/JuceLibraryCode")
    file(MAKE_DIRECTORY "${out_dir}")

    list(LENGTH ARG_SOURCES count)
    set(generated)
    foreach(index RANGE 1 ${count})
        list(APPEND generated "${out_dir}/BinaryData${index}.cpp")
    endforeach()
    list(APPEND generated "${out_dir}/${ARG_HEADER_NAME}")

    list(JOIN ARG_SOURCES "\n" listing)
    set(input_list "${out_dir}/input_file_list")
    file(GENERATE OUTPUT "${input_list}" CONTENT "${listing}\n")

    add_custom_command(OUTPUT ${generated}
        COMMAND juce::juceaide binarydata "${ARG_NAMESPACE}" "${ARG_HEADER_NAME}" "${out_dir}" "${input_list}"
        DEPENDS ${ARG_SOURCES} "${input_list}"
        COMMENT "Embedding ${count} files as ${ARG_NAMESPACE}"
        VERBATIM)

    add_library(${target} STATIC ${generated})
    target_include_directories(${target} INTERFACE "${out_dir}")
    target_compile_features(${target} PRIVATE cxx_std_17)
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)

    if(ARG_HEADER_NAME STREQUAL "BinaryData.h")
        target_compile_definitions(${target} INTERFACE JUCE_TARGET_HAS_BINARY_DATA=1)
    endif()
endfunction()
