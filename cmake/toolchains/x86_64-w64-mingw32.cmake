# 64-bit Windows from an x86-64 Debian machine: Debian's MinGW-w64 (the posix-threads compilers,
# which the C++ threads need), the codecs scripts/windows-libraries.sh builds from Debian's source
# packages, every program and plug-in linked statically (only DLLs that every Windows has are
# imported), and Wine to run what is built, the tests under CTest included
# (tests/windows/wine-run.sh). The build machine's JUCE package runs its helper, and the build
# machine's velmora-skin draws the artwork (VELMORA_HOST_SKIN_TOOL).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(velmora_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${velmora_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${velmora_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${velmora_mingw}-windres)
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/../../tests/windows/wine-run.sh")

# GCC for 64-bit Windows keeps the stack 16-byte aligned, so a 32-byte AVX value it spills there
# may be misaligned (GCC bug 54412): the assembler then writes unaligned moves, which cost nothing
# on an aligned address.
set(CMAKE_C_FLAGS_INIT "-Wa,-muse-unaligned-vector-move")
set(CMAKE_CXX_FLAGS_INIT "-Wa,-muse-unaligned-vector-move")
foreach(kind EXE SHARED MODULE)
    set(CMAKE_${kind}_LINKER_FLAGS_INIT "-static")
endforeach()

# The libraries' prefix, made now (or found in its cache, which takes a moment), so that pkg-config
# and find_package find them and nothing of the build machine's.
execute_process(COMMAND "${CMAKE_CURRENT_LIST_DIR}/../../scripts/windows-libraries.sh"
                OUTPUT_VARIABLE VELMORA_WINDOWS_LIBRARIES OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE velmora_windows_libraries_status)
if(NOT velmora_windows_libraries_status EQUAL 0)
    message(FATAL_ERROR "scripts/windows-libraries.sh could not provide the Windows libraries")
endif()
set(ENV{PKG_CONFIG_LIBDIR} "${VELMORA_WINDOWS_LIBRARIES}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# pkg-config's libraries are looked for below these roots; the prefix comes first, so its static
# zlib is taken and never the MinGW sysroot's import library.
list(APPEND CMAKE_FIND_ROOT_PATH "${VELMORA_WINDOWS_LIBRARIES}" /usr/${velmora_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# JUCE's modules are sources, and its CMake package runs its helper on the build machine.
file(GLOB velmora_build_machine_juce /usr/lib/x86_64-linux-gnu/cmake/JUCE-*)
if(velmora_build_machine_juce AND NOT JUCE_DIR)
    list(GET velmora_build_machine_juce 0 velmora_build_machine_juce)
    set(JUCE_DIR "${velmora_build_machine_juce}" CACHE PATH "Debian's JUCE CMake package")
endif()
