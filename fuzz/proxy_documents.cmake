# Calls by name on the live proxies (documents, model definitions, representations, attributes) of a
# small CAD host session made anew per input, with names and arguments from the input; selections,
# the selection manager and its callback among them.
wq5_fuzz(fuzz_proxy_documents SOURCES "${CMAKE_CURRENT_LIST_DIR}/proxy_documents.cpp" DEPS plugin_proxy_core plugin_proxy_online)
add_dependencies(fuzz_proxy_documents platform_catalog_core)
target_compile_definitions(fuzz_proxy_documents PRIVATE
  "WQ5_FUZZ_CORE_MODULE=\"$<TARGET_FILE:platform_catalog_core>\"")
