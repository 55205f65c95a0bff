# Resource bundles (docs/resources.md), compiled from resource scripts by rescomp at build time.
#
# wq5_resources(target script.rc [INCLUDE dir...]): the bundle is linked into the target (a
# program or a shared library) and registered as its resources when it starts.
# wq5_resource_library(name OUTPUT file SOURCE script.rc [INCLUDE dir...]): a resource-only
# library, the bundle file under its Windows name (WQ5Converter1031.dll, Res.DLL), made into the
# folder of the programs (the build's bin folder), built by the target `name`.

function(wq5_compile_resources script bundle)
  cmake_parse_arguments(A "" "" "INCLUDE" ${ARGN})
  get_filename_component(script "${script}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  set(flags "")
  foreach(dir IN LISTS A_INCLUDE)
    get_filename_component(dir "${dir}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    list(APPEND flags -I "${dir}")
  endforeach()
  # rescomp names every file the script made it read (included scripts and headers wherever they
  # are, images, data files) in a depfile, so editing any of them rebuilds the bundle.
  set(inputs "")
  # A script naming the template of new object databases (the language libraries) finds it where
  # the build makes it from the schema (persistence/db/tools/dbtemplate).
  file(STRINGS "${script}" template REGEX "db_template\\.mdb")
  set(wq5_uses_db_template FALSE PARENT_SCOPE)
  if(template AND WQ5_DB_TEMPLATE_DIR)
    list(APPEND flags -I "${WQ5_DB_TEMPLATE_DIR}")
    list(APPEND inputs "${WQ5_DB_TEMPLATE_DIR}/db_template.mdb")
    set(wq5_uses_db_template TRUE PARENT_SCOPE)
  endif()
  add_custom_command(OUTPUT "${bundle}"
    COMMAND rescomp ${flags} --depfile "${bundle}.d" -o "${bundle}" "${script}"
    DEPENDS rescomp "${script}" ${inputs}
    DEPFILE "${bundle}.d"
    COMMENT "Compiling resources ${script}" VERBATIM)
endfunction()

function(wq5_resources target script)
  cmake_parse_arguments(A "" "" "INCLUDE" ${ARGN})
  get_filename_component(stem "${script}" NAME_WE)
  set(bundle "${CMAKE_CURRENT_BINARY_DIR}/${target}_${stem}.res")
  set(source "${CMAKE_CURRENT_BINARY_DIR}/${target}_${stem}_res.cpp")
  wq5_compile_resources("${script}" "${bundle}" INCLUDE ${A_INCLUDE})
  add_custom_command(OUTPUT "${source}"
    COMMAND rescomp --embed "${bundle}" "${source}"
    DEPENDS rescomp "${bundle}"
    COMMENT "Embedding resources ${bundle}" VERBATIM)
  target_sources(${target} PRIVATE "${source}")
  if(wq5_uses_db_template)
    add_dependencies(${target} db_template)
  endif()
endfunction()

function(wq5_resource_library name)
  cmake_parse_arguments(A "" "OUTPUT;SOURCE" "INCLUDE" ${ARGN})
  set(bundle "${CMAKE_BINARY_DIR}/bin/${A_OUTPUT}")
  wq5_compile_resources("${A_SOURCE}" "${bundle}" INCLUDE ${A_INCLUDE})
  add_custom_target(${name} ALL DEPENDS "${bundle}")
  if(wq5_uses_db_template)
    add_dependencies(${name} db_template)
  endif()
  set_property(TARGET ${name} PROPERTY WQ5_BUNDLE "${bundle}")
endfunction()
