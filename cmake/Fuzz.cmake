# libFuzzer targets (fuzz/*_fuzz.cpp): built by clang in a build of their own
# (fuzz/CMakeLists.txt) and each run by ctest for a bounded time on its seed
# corpus fuzz/corpus/<name>/. Without a clang that can link libFuzzer the
# tests report themselves skipped.
include(ExternalProject)

set(ROSTERRA_FUZZ_SECONDS 20 CACHE STRING "Seconds that each fuzz test runs")
file(GLOB fuzz_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/*_fuzz.cpp)
find_program(ROSTERRA_CLANGXX NAMES clang++-14 clang++)

set(fuzz_ok FALSE)
if(ROSTERRA_CLANGXX AND fuzz_sources)
  set(probe ${CMAKE_BINARY_DIR}/fuzz-probe)
  file(WRITE ${probe}.cpp "#include <cstddef>\n#include <cstdint>\n"
       "extern \"C\" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }\n")
  execute_process(COMMAND ${ROSTERRA_CLANGXX} -fsanitize=fuzzer,address,undefined ${probe}.cpp -o ${probe}
                  RESULT_VARIABLE probe_rc OUTPUT_QUIET ERROR_QUIET)
  if(probe_rc EQUAL 0)
    set(fuzz_ok TRUE)
  endif()
endif()

if(fuzz_ok)
  # A launcher only when the main build found one (ROSTERRA_CCACHE, CMakeLists.txt).
  set(fuzz_args -DCMAKE_CXX_COMPILER=${ROSTERRA_CLANGXX} -DCMAKE_BUILD_TYPE=)
  if(ROSTERRA_LAUNCHER)
    list(APPEND fuzz_args -DCMAKE_CXX_COMPILER_LAUNCHER=${ROSTERRA_LAUNCHER})
  endif()
  ExternalProject_Add(fuzzers
    SOURCE_DIR ${CMAKE_SOURCE_DIR}/fuzz
    BINARY_DIR ${CMAKE_BINARY_DIR}/fuzz-build
    CMAKE_ARGS ${fuzz_args}
    INSTALL_COMMAND ""
    BUILD_ALWAYS TRUE)
else()
  message(STATUS "Fuzz tests will be skipped: no clang++ that links libFuzzer")
endif()

foreach(src ${fuzz_sources})
  get_filename_component(program ${src} NAME_WE)
  string(REGEX REPLACE "_fuzz$" "" name ${program})
  add_test(NAME fuzz_${name}
    COMMAND sh ${CMAKE_SOURCE_DIR}/fuzz/run.sh ${CMAKE_BINARY_DIR}/fuzz-build/${program}
            ${CMAKE_SOURCE_DIR}/fuzz/corpus/${name} ${CMAKE_BINARY_DIR}/fuzz-work/${name}
            ${ROSTERRA_FUZZ_SECONDS})
  set_tests_properties(fuzz_${name} PROPERTIES SKIP_RETURN_CODE 77 LABELS fuzz TIMEOUT 300)
endforeach()
