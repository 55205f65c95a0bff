wq5_fuzz(fuzz_p3d_reader SOURCES "${CMAKE_CURRENT_LIST_DIR}/p3d_reader.cpp" DEPS formats_p3d)
if(TARGET fuzz_p3d_reader AND NOT WQ5_FUZZ)
  # Its corpus holds a file of sixty packed bombs that takes a minute under the sanitizers: it
  # starts first, so that it does not end the run alone.
  set_tests_properties(fuzz_p3d_reader.corpus PROPERTIES COST 1000)
endif()
