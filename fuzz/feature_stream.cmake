wq5_fuzz(fuzz_feature_stream SOURCES "${CMAKE_CURRENT_LIST_DIR}/feature_stream.cpp"
         DEPS framework_features tools_rescomp_script)
