# Runs catalog-script in a CAD host session over a fresh copy of the plug-in's sample installation
# and compares what the script prints with a golden file.
# -DTOOL -DCORE -DMETATREE -DSOURCE_DIR -DWORK -DSCRIPT -DGOLDEN [-DTHREAD=1] [-DFIXTURE]
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/target" "${WORK}/user")
file(COPY "${SOURCE_DIR}/samples/cadlink/setup/" DESTINATION "${WORK}/setup")
file(COPY "${SOURCE_DIR}/platform/catalog/script/package" DESTINATION "${WORK}/setup/scripts")
set(mode --host)
if(THREAD)
  list(APPEND mode --thread)
endif()
set(arguments)
if(FIXTURE)
  list(APPEND arguments "${FIXTURE}" "${WORK}/target")
endif()
execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env "VELTRA_SETUP=${WORK}/setup" "VELTRA_USER=${WORK}/user"
          "${TOOL}" --core "${CORE}" --metatree "${METATREE}" ${mode} "${SCRIPT}" ${arguments}
  OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE status)
file(WRITE "${WORK}/report.txt" "${output}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "catalog-script failed (${status}):\n${errors}")
endif()
file(READ "${GOLDEN}" expected)
if(NOT output STREQUAL expected)
  execute_process(COMMAND diff -u "${GOLDEN}" "${WORK}/report.txt" OUTPUT_VARIABLE difference)
  message(FATAL_ERROR "the report differs from ${GOLDEN}:\n${difference}")
endif()
