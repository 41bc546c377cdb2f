# ARM64 Linux from an x86-64 Debian machine: Debian's cross compilers, the arm64 libraries of its
# multiarch packages (libc6, libstdc++6, zlib1g), and qemu-user to run what is built with them, the
# tests under CTest included. (qemu's -L with the cross compilers' own C library would pair that
# library with the multiarch one's loader, a mismatch that hangs at the first thread.)
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)

# pkg-config reports the arm64 libraries only.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# JUCE's modules are sources, and its CMake package runs its helper on the build machine, so the
# build machine's package serves (only the DSP-only build is made this way).
file(GLOB velmora_build_machine_juce /usr/lib/x86_64-linux-gnu/cmake/JUCE-*)
if(velmora_build_machine_juce AND NOT JUCE_DIR)
    list(GET velmora_build_machine_juce 0 velmora_build_machine_juce)
    set(JUCE_DIR "${velmora_build_machine_juce}" CACHE PATH "Debian's JUCE CMake package")
endif()
