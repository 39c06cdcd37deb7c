# The project's CMake helpers: kap_library for the libraries of src/, kap_test and kap_bench.

set(KAP_LAYER_TABLE ${CMAKE_SOURCE_DIR}/docs/architecture.md)
set(KAP_INCLUDE_ROOTS ${CMAKE_BINARY_DIR}/include)
set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${KAP_LAYER_TABLE})

# Reads the allowed-uses table of docs/architecture.md (rows "| `name` | folder | `use` ... |")
# into the global properties KAP_LAYERS (every library) and KAP_USES_<name> (its row), and checks
# that the table is closed under use.
function(_kap_read_layer_table)
  get_property(done GLOBAL PROPERTY KAP_LAYERS_READ)
  if(done)
    return()
  endif()
  set_property(GLOBAL PROPERTY KAP_LAYERS_READ TRUE)
  file(STRINGS ${KAP_LAYER_TABLE} rows REGEX "^\\| `[a-z]+` \\|")
  set(layers "")
  foreach(row IN LISTS rows)
    if(NOT row MATCHES "^\\| `([a-z]+)` \\|[^|]*\\|([^|]*)\\|")
      message(FATAL_ERROR "${KAP_LAYER_TABLE}: cannot read the row \"${row}\"")
    endif()
    set(layer ${CMAKE_MATCH_1})
    string(REGEX MATCHALL "`[a-z]+`" uses "${CMAKE_MATCH_2}")
    string(REPLACE "`" "" uses "${uses}")
    list(APPEND layers ${layer})
    set_property(GLOBAL PROPERTY KAP_USES_${layer} "${uses}")
  endforeach()
  set_property(GLOBAL PROPERTY KAP_LAYERS "${layers}")
  foreach(layer IN LISTS layers)
    get_property(uses GLOBAL PROPERTY KAP_USES_${layer})
    foreach(use IN LISTS uses)
      if(NOT use IN_LIST layers)
        message(FATAL_ERROR "${KAP_LAYER_TABLE}: ${layer} may use \"${use}\", which has no row")
      endif()
      get_property(further GLOBAL PROPERTY KAP_USES_${use})
      foreach(f IN LISTS further)
        if(NOT f IN_LIST uses)
          message(FATAL_ERROR "${KAP_LAYER_TABLE}: ${layer} may use ${use}, which may use ${f}, "
            "so ${layer}'s row must name ${f} too")
        endif()
      endforeach()
    endforeach()
  endforeach()
endfunction()

# The include root of a library: a folder that holds only a link NAME to src/NAME.
function(kap_include_root name out)
  set(${out} ${KAP_INCLUDE_ROOTS}/${name} PARENT_SCOPE)
endfunction()

# kap_library(NAME SOURCES source... USES library... [LINKS target...])
# The library kap_NAME of the folder this is called from. It sees its own headers as "NAME/...",
# those of the libraries in USES (which must stand in its row of docs/architecture.md) and
# nothing else of src/. LINKS names outside packages (imported targets).
function(kap_library name)
  cmake_parse_arguments(KL "" "" "SOURCES;USES;LINKS" ${ARGN})
  if(KL_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "kap_library(${name}): unknown arguments ${KL_UNPARSED_ARGUMENTS}")
  endif()
  _kap_read_layer_table()
  get_property(layers GLOBAL PROPERTY KAP_LAYERS)
  if(NOT name IN_LIST layers)
    message(FATAL_ERROR "kap_library(${name}): \"${name}\" has no row in docs/architecture.md; add it there")
  endif()
  get_property(allowed GLOBAL PROPERTY KAP_USES_${name})
  foreach(use IN LISTS KL_USES)
    if(NOT use IN_LIST allowed)
      message(FATAL_ERROR "kap_library(${name}): ${name} may not use ${use} "
        "(its row in docs/architecture.md allows: ${allowed})")
    endif()
  endforeach()

  kap_include_root(${name} root)
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${name} SYMBOLIC)

  add_library(kap_${name} STATIC ${KL_SOURCES})
  target_include_directories(kap_${name} PUBLIC ${root})
  foreach(use IN LISTS KL_USES)
    target_link_libraries(kap_${name} PUBLIC kap_${use})
  endforeach()
  if(KL_LINKS)
    target_link_libraries(kap_${name} PUBLIC ${KL_LINKS})
  endif()
endfunction()

# kap_test(NAME source... [LIBS lib...])
# One line per test program; every test links GoogleTest and runs under ctest. A test sees
# tests/ and the include roots of what it links.
function(kap_test name)
  cmake_parse_arguments(KT "" "" "LIBS" ${ARGN})
  add_executable(${name} ${KT_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${KT_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    KAPITEL_TEST_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures"
    KAPITEL_CONTENT_DIR="${KAPITEL_CONTENT_DIR}"
    KAPITEL_ASSET_DIR="${KAPITEL_ASSET_DIR}")
  include(GoogleTest)
  # Tests see KAPITEL_SANITIZED=1 in the sanitizer build, so the few long walks through the whole
  # story can take a shorter road there (tests/support/Sanitized.h).
  set(env "")
  if(KAPITEL_SANITIZE)
    set(env ENVIRONMENT KAPITEL_SANITIZED=1)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600 ${env})
endfunction()

# kap_bench(NAME source... [LIBS lib...])
function(kap_bench name)
  cmake_parse_arguments(KB "" "" "LIBS" ${ARGN})
  add_executable(${name} ${KB_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${KB_LIBS} benchmark::benchmark Threads::Threads)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/bench ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    KAPITEL_TEST_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures"
    KAPITEL_CONTENT_DIR="${KAPITEL_CONTENT_DIR}"
    KAPITEL_ASSET_DIR="${KAPITEL_ASSET_DIR}")
endfunction()
