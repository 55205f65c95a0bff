wq5_fuzz(fuzz_neutral_document_file SOURCES "${CMAKE_CURRENT_SOURCE_DIR}/neutral_document_file.cpp"
  DEPS cadlink platform_catalog_metatree)
