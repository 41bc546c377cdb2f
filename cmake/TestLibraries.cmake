# Debian's GoogleTest and Google Benchmark libraries are built with libstdc++ for this machine's
# processor. A build with libc++ or for another processor compiles GoogleTest from Debian's
# googletest sources instead, and goes without the benchmark.
if(CMAKE_CROSSCOMPILING OR CMAKE_CXX_FLAGS MATCHES "-stdlib=libc\\+\\+")
    set(VELMORA_PACKAGED_TEST_LIBRARIES OFF)
else()
    set(VELMORA_PACKAGED_TEST_LIBRARIES ON)
endif()

if(NOT VELMORA_BUILD_TESTS)
    return()
endif()

if(VELMORA_PACKAGED_TEST_LIBRARIES)
    find_package(GTest REQUIRED)
else()
    set(VELMORA_GTEST_SOURCES /usr/src/googletest CACHE PATH "GoogleTest's sources (Debian's googletest package)")
    if(NOT EXISTS "${VELMORA_GTEST_SOURCES}/googletest/CMakeLists.txt")
        message(FATAL_ERROR "GoogleTest sources not found in ${VELMORA_GTEST_SOURCES}: install googletest (scripts/setup.sh does)")
    endif()
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    # Its build names its targets GTest::gtest and GTest::gtest_main, as the package does.
    add_subdirectory("${VELMORA_GTEST_SOURCES}" "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)
    # Its own code's warnings are its maintainers' business.
    target_compile_options(gtest PRIVATE -w)
    target_compile_options(gtest_main PRIVATE -w)
endif()

include(GoogleTest)
