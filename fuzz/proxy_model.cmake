# Calls by name on every object a script reaches from "iface.rivu" in a CAD host session with the
# plug-in started and the bolted plate opened, with names and arguments from the input.
wq5_fuzz(fuzz_proxy_model SOURCES "${CMAKE_CURRENT_LIST_DIR}/proxy_model.cpp" DEPS tools_catalog_script_host)
add_dependencies(fuzz_proxy_model platform_catalog_core platform_catalog_metatree_module)
target_compile_definitions(fuzz_proxy_model PRIVATE "WQ5_FUZZ_CORE_MODULE=\"$<TARGET_FILE:platform_catalog_core>\""
  "WQ5_FUZZ_METATREE_MODULE=\"$<TARGET_FILE:platform_catalog_metatree_module>\""
  "WQ5_FUZZ_PACKAGE_DIR=\"${PROJECT_SOURCE_DIR}/platform/catalog/script/package\""
  "WQ5_FUZZ_CADLINK_SETUP=\"${PROJECT_SOURCE_DIR}/samples/cadlink/setup\""
  "WQ5_FUZZ_FIXTURE=\"${PROJECT_SOURCE_DIR}/samples/parts/boltedplate.trv3\"")
