# kap_test(NAME source... [LIBS lib...])
# One line per test program; every test links GoogleTest and runs under ctest.
function(kap_test name)
  cmake_parse_arguments(KT "" "" "LIBS" ${ARGN})
  # While several people work in one tree, a test whose sources are not written yet is skipped.
  if(KAP_SKIP_MISSING_TESTS)
    foreach(src ${KT_UNPARSED_ARGUMENTS})
      if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${src})
        message(WARNING "skipping ${name}: ${src} is missing")
        return()
      endif()
    endforeach()
  endif()
  add_executable(${name} ${KT_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${KT_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    KAPITEL_TEST_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures"
    KAPITEL_CONTENT_DIR="${KAPITEL_CONTENT_DIR}"
    KAPITEL_ASSET_DIR="${KAPITEL_ASSET_DIR}")
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600)
endfunction()

# kap_bench(NAME source... [LIBS lib...])
function(kap_bench name)
  cmake_parse_arguments(KB "" "" "LIBS" ${ARGN})
  add_executable(${name} ${KB_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${KB_LIBS} benchmark::benchmark Threads::Threads)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/bench)
  target_compile_definitions(${name} PRIVATE
    KAPITEL_TEST_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures"
    KAPITEL_CONTENT_DIR="${KAPITEL_CONTENT_DIR}"
    KAPITEL_ASSET_DIR="${KAPITEL_ASSET_DIR}")
endfunction()
