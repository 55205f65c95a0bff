# A catalog model file as the scripting root completes it before LoadTRV3 builds it: read, the
# target written into every document, and written out again.
wq5_fuzz(fuzz_catalog_model_file SOURCES "${CMAKE_CURRENT_SOURCE_DIR}/catalog_model_file.cpp"
  DEPS plugin_proxy_core platform_catalog_metatree)
