# How the tree is compiled: build speed (debug information, test optimisation, precompiled
# headers) and the checking build with AddressSanitizer, UndefinedBehaviorSanitizer and the fuzz
# targets. docs/testing.md explains the two build folders; the figures behind the choices are there.
#
# Included by the top-level CMakeLists.txt before any target; kap_finish_targets() runs at its end
# and applies the settings below to every target the tree defined, so no CMakeLists.txt of a
# library or test folder has to know about them.

option(KAPITEL_SANITIZE "Compile everything with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(KAPITEL_BENCHMARKS "Build the benchmarks of bench/" ON)
option(KAPITEL_PCH "Precompiled headers for the libraries and the test programs" ON)
# Line tables are enough for backtraces and sanitizer reports and cost a quarter less to compile
# and link than full debug information; -DKAPITEL_DEBUG_INFO=-g gives variables too.
set(KAPITEL_DEBUG_INFO "-g1" CACHE STRING "Debug information of RelWithDebInfo builds (-g1 or -g)")
# Test programs spend their time in the libraries, which keep their optimisation; the tests' own
# code compiles in a third of the time unoptimised (with the sanitizers' instrumentation, a
# quarter).
set(KAPITEL_TEST_OPTIMIZE "-O0" CACHE STRING "Optimisation of the test programs")
set(KAPITEL_FUZZ_SECONDS 8 CACHE STRING "Seconds each fuzz target runs under ctest")

if(CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo" AND KAPITEL_DEBUG_INFO)
  add_compile_options(${KAPITEL_DEBUG_INFO})
endif()

set(KAPITEL_FUZZ OFF)
if(KAPITEL_SANITIZE)
  # -O1 keeps the instrumented code fast enough and compiles far quicker than -O2. Assertions
  # stay on: this build is for finding faults.
  set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O1")
  set(CMAKE_C_FLAGS_RELWITHDEBINFO "-O1")
  set(KAPITEL_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(${KAPITEL_SANITIZER_FLAGS})
  add_link_options(-fsanitize=address,undefined)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # Coverage for libFuzzer in every library, so that the fuzz targets link the same code the
    # tests run; the test programs get the runtime's do-nothing coverage hooks.
    include(CheckCXXSourceCompiles)
    set(CMAKE_REQUIRED_FLAGS "-fsanitize=fuzzer")
    check_cxx_source_compiles("
      #include <cstddef>
      #include <cstdint>
      extern \"C\" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }" KAPITEL_HAVE_LIBFUZZER)
    unset(CMAKE_REQUIRED_FLAGS)
    if(KAPITEL_HAVE_LIBFUZZER)
      # clang 14 cannot emit the coverage tables for coroutines together with UBSan's check of
      # calls through function pointers ("Cannot represent a difference across sections");
      # that one check is left out. The coverage itself goes into the libraries only
      # (kap_finish_targets): test programs do not need it and compile far faster without.
      add_compile_options(-fno-sanitize=function)
      set(KAPITEL_FUZZ_COVERAGE -fsanitize=fuzzer-no-link)
      set(KAPITEL_FUZZ ON)
    else()
      message(WARNING "libFuzzer is missing (Debian: libclang-rt-14-dev); no fuzz targets")
    endif()
  else()
    message(STATUS "The fuzz targets need clang; this sanitizer build has none")
  endif()
  set(KAPITEL_BENCHMARKS OFF CACHE BOOL "" FORCE)
endif()

# kap_fuzz(NAME source... [LIBS lib...])
# A libFuzzer target of tests/fuzz (only in the sanitizer build made with clang). Its seeds and
# regression inputs are tests/fuzz/corpus/NAME/ (text files as they are; binary ones as
# NAME.hex). ctest runs it as fuzz.NAME for KAPITEL_FUZZ_SECONDS; scripts/fuzz runs it longer.
function(kap_fuzz name)
  cmake_parse_arguments(KF "" "" "LIBS" ${ARGN})
  if(NOT KAPITEL_FUZZ)
    return()
  endif()
  set(corpus ${CMAKE_SOURCE_DIR}/tests/fuzz/corpus/${name})
  if(NOT IS_DIRECTORY ${corpus})
    message(FATAL_ERROR "kap_fuzz(${name}): the seeds belong in tests/fuzz/corpus/${name}/")
  endif()
  add_executable(${name} ${KF_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${KF_LIBS})
  target_compile_options(${name} PRIVATE ${KAPITEL_FUZZ_COVERAGE})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  add_dependencies(${name} kap_fuzz_seeds)
  set(work ${CMAKE_BINARY_DIR}/fuzz/${name})
  add_test(NAME fuzz.${name}
    COMMAND ${CMAKE_SOURCE_DIR}/tests/fuzz/run-fuzzer $<TARGET_FILE:${name}> $<TARGET_FILE:kap_fuzz_seeds>
            ${corpus} ${work} ${KAPITEL_FUZZ_SECONDS})
  set_tests_properties(fuzz.${name} PROPERTIES TIMEOUT 300 LABELS fuzz)
  set_property(GLOBAL APPEND PROPERTY KAP_FUZZ_TARGETS ${name})
endfunction()

# Every target defined in a directory and below it.
function(_kap_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _kap_targets_below(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# True when the target links `lib`, directly or through the libraries it links.
function(_kap_links target lib out)
  set(seen "")
  set(todo ${target})
  set(found FALSE)
  while(todo)
    list(POP_FRONT todo t)
    if(t IN_LIST seen OR NOT TARGET ${t})
      continue()
    endif()
    list(APPEND seen ${t})
    if(t STREQUAL lib)
      set(found TRUE)
      break()
    endif()
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(links ${t} INTERFACE_LINK_LIBRARIES)
    else()
      get_target_property(links ${t} LINK_LIBRARIES)
    endif()
    if(links)
      list(APPEND todo ${links})
    endif()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Applies the build settings to every target of the tree:
# - test programs (executables that link GoogleTest) compile with KAPITEL_TEST_OPTIMIZE and share
#   one precompiled header, tests/support/TestPch.h;
# - the game's libraries (kap_* libraries that use the engine) share src/engine/EnginePch.h, and
#   in the sanitizer build every kap_* library carries libFuzzer's coverage;
# - in the sanitizer build every program gets the sanitizers' default options
#   (tests/sanitizers/SanitizerDefaults.cpp) and the leak suppressions.
function(kap_finish_targets)
  _kap_targets_below(${CMAKE_SOURCE_DIR} targets)
  set(tests "")
  set(libraries "")
  set(all_libraries "")
  set(programs "")
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    get_target_property(imported ${t} IMPORTED)
    if(imported)
      continue()
    endif()
    if(type STREQUAL "EXECUTABLE")
      list(APPEND programs ${t})
      _kap_links(${t} GTest::gtest is_test)
      if(is_test)
        list(APPEND tests ${t})
      endif()
    elseif(type STREQUAL "STATIC_LIBRARY" AND t MATCHES "^kap_")
      list(APPEND all_libraries ${t})
      _kap_links(${t} kap_engine uses_engine)
      if(uses_engine)
        list(APPEND libraries ${t})
      endif()
    endif()
  endforeach()

  # GCC 12 at -O1 warns about the standard library's own string copies (a known false alarm of
  # -Warray-bounds); out-of-bounds access in tests is AddressSanitizer's to find.
  set(test_warnings "$<$<CXX_COMPILER_ID:GNU>:-Wno-array-bounds;-Wno-stringop-overflow>")
  foreach(t IN LISTS tests)
    target_compile_options(${t} PRIVATE ${KAPITEL_TEST_OPTIMIZE} ${test_warnings})
  endforeach()
  foreach(t IN LISTS all_libraries)
    target_compile_options(${t} PRIVATE ${KAPITEL_FUZZ_COVERAGE})
  endforeach()

  # The precompiled headers are made in targets of their own from an empty source.
  set(stub ${CMAKE_BINARY_DIR}/pch-stub.cpp)
  if(NOT EXISTS ${stub})
    file(WRITE ${stub} "// The precompiled header is made beside this empty file.\n")
  endif()

  if(KAPITEL_PCH AND TARGET kap_engine)
    # The header is compiled once per kind, in a target of its own with the same flags and
    # macros its users have (a header compiled with other ones would be refused by the compiler).
    add_library(kap_engine_pch OBJECT ${stub})
    target_include_directories(kap_engine_pch PRIVATE $<TARGET_PROPERTY:kap_engine,INTERFACE_INCLUDE_DIRECTORIES>)
    target_compile_definitions(kap_engine_pch PRIVATE $<TARGET_PROPERTY:kap_engine,INTERFACE_COMPILE_DEFINITIONS>)
    target_compile_options(kap_engine_pch PRIVATE ${KAPITEL_FUZZ_COVERAGE})
    target_precompile_headers(kap_engine_pch PRIVATE ${CMAKE_SOURCE_DIR}/src/engine/EnginePch.h)
    foreach(t IN LISTS libraries)
      target_precompile_headers(${t} REUSE_FROM kap_engine_pch)
    endforeach()

    if(tests)
      add_library(kap_test_pch OBJECT ${stub})
      target_link_libraries(kap_test_pch PRIVATE GTest::gtest)
      target_include_directories(kap_test_pch PRIVATE ${CMAKE_SOURCE_DIR}/tests
        $<TARGET_PROPERTY:kap_engine,INTERFACE_INCLUDE_DIRECTORIES>)
      # Only the macros every test program has: a header made with one that a program lacks is
      # refused for it.
      target_compile_definitions(kap_test_pch PRIVATE $<TARGET_PROPERTY:kap_engine,INTERFACE_COMPILE_DEFINITIONS>)
      target_compile_options(kap_test_pch PRIVATE ${KAPITEL_TEST_OPTIMIZE} ${test_warnings})
      target_precompile_headers(kap_test_pch PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/TestPch.h)
      foreach(t IN LISTS tests)
        target_precompile_headers(${t} REUSE_FROM kap_test_pch)
      endforeach()
    endif()
  endif()

  if(KAPITEL_SANITIZE)
    add_library(kap_sanitizer_defaults OBJECT ${CMAKE_SOURCE_DIR}/tests/sanitizers/SanitizerDefaults.cpp)
    target_compile_definitions(kap_sanitizer_defaults PRIVATE
      KAPITEL_LSAN_SUPPRESSIONS="${CMAKE_SOURCE_DIR}/tests/sanitizers/lsan.supp")
    foreach(t IN LISTS programs)
      target_sources(${t} PRIVATE $<TARGET_OBJECTS:kap_sanitizer_defaults>)
    endforeach()
  endif()
endfunction()
