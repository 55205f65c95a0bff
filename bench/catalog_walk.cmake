wq5_bench(bench_catalog_walk SOURCES "${CMAKE_CURRENT_LIST_DIR}/catalog_walk.cpp" DEPS tools_catalog_script_host)
add_dependencies(bench_catalog_walk platform_catalog_core platform_catalog_metatree_module)
target_compile_definitions(bench_catalog_walk PRIVATE WQ5_BENCH_CORE_MODULE="$<TARGET_FILE:platform_catalog_core>"
  WQ5_BENCH_METATREE_MODULE="$<TARGET_FILE:platform_catalog_metatree_module>"
  WQ5_BENCH_PACKAGE_DIR="${PROJECT_SOURCE_DIR}/platform/catalog/script/package"
  WQ5_BENCH_CADLINK_SETUP="${PROJECT_SOURCE_DIR}/samples/cadlink/setup"
  WQ5_BENCH_WALK_SCRIPT="${PROJECT_SOURCE_DIR}/samples/catalog/scripts/walk.lua"
  WQ5_BENCH_WALK_FIXTURE="${PROJECT_SOURCE_DIR}/samples/parts/boltedplate.trv3")
