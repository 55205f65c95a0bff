# Build helpers shared by every folder of the tree.

# The compiler cache is shared by every checkout on the machine: ccache rewrites paths inside the
# tree as relative ones (base_dir), and the prefix map keeps the checkout's folder out of the
# objects (debug information, __FILE__), so a clone in another folder reuses what an earlier one
# compiled. Set here rather than left to the user's ccache configuration, which a fresh machine
# does not have. Compile definitions must not carry absolute paths either: see wq5_test_paths.
find_program(WQ5_CCACHE ccache)
if(WQ5_CCACHE)
  find_program(WQ5_ENV env REQUIRED)
  set(CMAKE_C_COMPILER_LAUNCHER "${WQ5_ENV}" "CCACHE_BASEDIR=${PROJECT_SOURCE_DIR}" "${WQ5_CCACHE}")
  set(CMAKE_CXX_COMPILER_LAUNCHER "${WQ5_ENV}" "CCACHE_BASEDIR=${PROJECT_SOURCE_DIR}" "${WQ5_CCACHE}")
endif()
add_compile_options("-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=")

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

# The platform libraries a program that loads the viewer control (wq5Player.ocx) links whole and
# exports: the control makes every platform call through the program that loads it. Programs that
# draw through OpenGL add platform_d3d9_gl.
set(WQ5_CONTROL_HOST_LIBRARIES platform_com platform_com_dragdrop platform_comctl32 platform_user32 platform_d3dx9
    platform_d3d9 platform_msxml platform_gdiplus platform_gdi platform_inflate platform_urlmon
    platform_shell32 platform_comdlg32 platform_win32 platform_testing)

# Links the libraries into the program whole and exports their symbols to the modules it loads.
function(wq5_export_whole target)
  set(whole "LINKER:--whole-archive")
  foreach(library IN LISTS ARGN)
    list(APPEND whole "$<TARGET_FILE:${library}>")
  endforeach()
  list(APPEND whole "LINKER:--no-whole-archive")
  target_link_options(${target} PRIVATE ${whole})
  set_target_properties(${target} PROPERTIES ENABLE_EXPORTS ON)
endfunction()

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

# wq5_test_paths(target NAME path [NAME path ...]): NAME becomes a C string of the path in the
# target's sources. The strings are defined in one generated source per target and the units see
# only a declaration (a forced include), so no object depends on the folder of the checkout and
# the compiler cache serves them to every clone. Paths may hold generator expressions.
function(wq5_test_paths target)
  set_property(TARGET ${target} APPEND PROPERTY WQ5_PATHS ${ARGN})
  get_property(scheduled TARGET ${target} PROPERTY WQ5_PATHS_SCHEDULED)
  if(NOT scheduled)
    set_property(TARGET ${target} PROPERTY WQ5_PATHS_SCHEDULED ON)
    set(dir "${CMAKE_CURRENT_BINARY_DIR}/${target}_paths")
    target_include_directories(${target} PRIVATE "${dir}")
    target_compile_options(${target} PRIVATE -include wq5_test_paths.h)
    target_sources(${target} PRIVATE "${dir}/wq5_test_paths.cpp")
    set_source_files_properties("${dir}/wq5_test_paths.cpp" PROPERTIES GENERATED TRUE)
    # Written once the folder's CMakeLists has named every path.
    cmake_language(EVAL CODE "cmake_language(DEFER CALL _wq5_write_test_paths [[${target}]] [[${dir}]])")
  endif()
endfunction()

function(_wq5_write_test_paths target dir)
  get_property(paths TARGET ${target} PROPERTY WQ5_PATHS)
  set(header "// Generated by wq5_test_paths: the build's paths, defined in wq5_test_paths.cpp.\n#pragma once\n")
  set(source "#include \"wq5_test_paths.h\"\n")
  while(paths)
    list(POP_FRONT paths key value)
    string(APPEND header "extern const char wq5_path_${key}[];\n#define ${key} wq5_path_${key}\n")
    string(APPEND source "extern const char wq5_path_${key}[] = R\"wq5(${value})wq5\";\n")
  endwhile()
  # Rewritten only when it changes, so a new configure does not rebuild the program.
  file(CONFIGURE OUTPUT "${dir}/wq5_test_paths.h" CONTENT "${header}" @ONLY)
  file(GENERATE OUTPUT "${dir}/wq5_test_paths.cpp" CONTENT "${source}")
endfunction()

# wq5_fixture_paths(target NAME ...): a test-support library whose sources (or whose headers'
# default arguments) name paths that each test program linking it defines with wq5_test_paths.
# The library sees the declarations only, so it is compiled once for all of them.
function(wq5_fixture_paths target)
  set(dir "${CMAKE_CURRENT_BINARY_DIR}/${target}_paths")
  set(header "// Generated by wq5_fixture_paths: the paths the program that links ${target} defines.\n#pragma once\n")
  foreach(key IN LISTS ARGN)
    string(APPEND header "extern const char wq5_path_${key}[];\n#define ${key} wq5_path_${key}\n")
  endforeach()
  file(CONFIGURE OUTPUT "${dir}/wq5_test_paths.h" CONTENT "${header}" @ONLY)
  target_include_directories(${target} PRIVATE "${dir}")
  target_compile_options(${target} PRIVATE -include wq5_test_paths.h)
endfunction()

# wq5_test(name SOURCES ... [DEPS ...] [ENV VAR=value ...] [LABELS label ...])
# One GoogleTest program per tested library; the shared main resets the test seams before each test.
# LABELS mark programs whose tests start threads (threads) or draw through OpenGL (gl): the
# programs `make test-repeat` runs several times (docs/testing.md).
function(wq5_test name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS;ENV;LABELS" ${ARGN})
  find_package(GTest REQUIRED)
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}")
  target_compile_options(${name} PRIVATE ${WQ5_WARNINGS})
  target_link_libraries(${name} PRIVATE ${A_DEPS} wq5_test_main GTest::gmock GTest::gtest)
  wq5_test_paths(${name} WQ5_SOURCE_DIR "${PROJECT_SOURCE_DIR}" WQ5_SAMPLES_DIR "${PROJECT_SOURCE_DIR}/samples")
  include(GoogleTest)
  set(env "WQ5_TEST_TMP=${CMAKE_BINARY_DIR}/test-tmp" ${A_ENV})
  # The shared main fails the program when a variable named by --wq5_env is not set as given, so
  # an environment that does not reach the tests cannot go unnoticed.
  set(check)
  foreach(variable IN LISTS env)
    list(APPEND check "--wq5_env=${variable}")
  endforeach()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    TEST_LIST ${name}_TESTS EXTRA_ARGS ${check})
  # gtest_discover_tests passes PROPERTIES on element by element, so a list (ENVIRONMENT with more
  # than one variable) would keep only its first element. These are set by a script of our own
  # that ctest reads after the discovered tests.
  set(script "${CMAKE_CURRENT_BINARY_DIR}/${name}_properties.cmake")
  set(content "if(NOT \"\${${name}_TESTS}\" STREQUAL \"\")\n")
  string(APPEND content "  set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT [==[${env}]==])\n")
  if(A_LABELS)
    string(APPEND content "  set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS [==[${A_LABELS}]==])\n")
  endif()
  string(APPEND content "endif()\n")
  file(WRITE "${script}" "${content}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${script}")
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

# The limits of one fuzz input, in `make fuzz` (tools/fuzz.sh passes the same) and in the replay of
# every seed corpus as a test: an input that runs longer or takes more memory fails.
set(WQ5_FUZZ_TIMEOUT_SECONDS 10)
set(WQ5_FUZZ_RSS_LIMIT_MB 2048)

# wq5_fuzz(name SOURCES ... [DEPS ...]): a libFuzzer target (fuzz/<reader>.cpp defining
# LLVMFuzzerTestOneInput). In a fuzz build it links libFuzzer; otherwise it links a small driver
# that feeds it every file of fuzz/corpus/<name>/ under the limits above, registered as a test so
# the targets never rot and a slow seed fails.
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
    add_test(NAME ${name}.corpus COMMAND ${name} -timeout=${WQ5_FUZZ_TIMEOUT_SECONDS}
             -rss_limit_mb=${WQ5_FUZZ_RSS_LIMIT_MB} "${PROJECT_SOURCE_DIR}/fuzz/corpus/${name}")
  endif()
endfunction()
