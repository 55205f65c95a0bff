# Build helpers shared by every folder of the tree.

find_program(WQ5_CCACHE ccache)
if(WQ5_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER "${WQ5_CCACHE}")
  set(CMAKE_CXX_COMPILER_LAUNCHER "${WQ5_CCACHE}")
endif()

# Geometry coding must be bit-exact between encoder and decoder.
add_compile_options(-ffp-contract=off -fno-fast-math)

if(WQ5_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

if(WQ5_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

set(WQ5_WARNINGS -Wall -Wextra -Wno-unused-parameter)
if(WQ5_WERROR)
  list(APPEND WQ5_WARNINGS -Werror)
endif()

# Adds every child folder of DIR: one with a CMakeLists.txt is added as is, one without is searched further.
function(wq5_add_tree dir)
  file(GLOB children LIST_DIRECTORIES true "${dir}/*")
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY "${child}")
      if(EXISTS "${child}/CMakeLists.txt")
        add_subdirectory("${child}")
      else()
        wq5_add_tree("${child}")
      endif()
    endif()
  endforeach()
endfunction()

# wq5_library(name [SHARED|INTERFACE] SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
# Headers are included from the repository root ("platform/win32/base.h").
function(wq5_library name)
  cmake_parse_arguments(A "SHARED;INTERFACE" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  if(A_INTERFACE)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${name} INTERFACE ${A_DEPS})
    return()
  endif()
  if(A_SHARED)
    add_library(${name} SHARED ${A_SOURCES})
  else()
    add_library(${name} STATIC ${A_SOURCES})
  endif()
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_compile_options(${name} PRIVATE ${WQ5_WARNINGS})
  target_link_libraries(${name} PUBLIC ${A_DEPS} PRIVATE ${A_PRIVATE_DEPS})
endfunction()

# wq5_program(name SOURCES ... [DEPS ...])
function(wq5_program name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}")
  target_compile_options(${name} PRIVATE ${WQ5_WARNINGS})
  target_link_libraries(${name} PRIVATE ${A_DEPS})
endfunction()

# wq5_test(name SOURCES ... [DEPS ...] [ENV VAR=value ...])
# One GoogleTest program per tested library; the shared main resets the test seams before each test.
function(wq5_test name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS;ENV" ${ARGN})
  find_package(GTest REQUIRED)
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}")
  target_compile_options(${name} PRIVATE ${WQ5_WARNINGS})
  target_link_libraries(${name} PRIVATE ${A_DEPS} wq5_test_main GTest::gmock GTest::gtest)
  target_compile_definitions(${name} PRIVATE
    WQ5_SOURCE_DIR="${PROJECT_SOURCE_DIR}" WQ5_SAMPLES_DIR="${PROJECT_SOURCE_DIR}/samples")
  include(GoogleTest)
  # gtest_discover_tests flattens a property's list, so that only the first of several variables
  # would reach ENVIRONMENT; the program's own variables are set by running it through `cmake -E env`.
  if(A_ENV)
    set_property(TARGET ${name} PROPERTY CROSSCOMPILING_EMULATOR "${CMAKE_COMMAND}" -E env ${A_ENV})
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "WQ5_TEST_TMP=${CMAKE_BINARY_DIR}/test-tmp")
endfunction()

# wq5_bench(name SOURCES ... [DEPS ...])
function(wq5_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PRIVATE ${A_DEPS} benchmark::benchmark benchmark::benchmark_main)
  set_property(GLOBAL APPEND PROPERTY WQ5_BENCHES ${name})
endfunction()

# wq5_fuzz(name SOURCES ... [DEPS ...]): a libFuzzer target (fuzz/<reader>.cpp defining
# LLVMFuzzerTestOneInput). In a fuzz build it links libFuzzer; otherwise it links a small driver
# that feeds it every file of fuzz/corpus/<name>/, registered as a test so the targets never rot.
function(wq5_fuzz name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}")
  target_compile_options(${name} PRIVATE ${WQ5_WARNINGS})
  target_link_libraries(${name} PRIVATE ${A_DEPS})
  if(WQ5_FUZZ)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  else()
    target_link_libraries(${name} PRIVATE wq5_fuzz_driver)
    add_test(NAME ${name}.corpus COMMAND ${name} "${PROJECT_SOURCE_DIR}/fuzz/corpus/${name}")
  endif()
endfunction()
