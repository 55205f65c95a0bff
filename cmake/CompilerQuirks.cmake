# Warnings that GCC 12 gives in code that is right, silenced for exactly the files they appear in
# (the release build shows them; its -O3 inlining feeds the middle-end checks that the test
# preset's -O1 does not reach). Each list names the false positive; a file leaves its list when
# the code no longer triggers it, and a new warning of the same kind is looked at before a file
# joins a list. Included once every target exists: the entries are target|source.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU" OR NOT CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   OR NOT CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  return()
endif()

function(_wq5_quiet option)
  foreach(entry IN LISTS ARGN)
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 target)
    list(GET parts 1 source)
    if(TARGET ${target})
      set_property(SOURCE "${PROJECT_SOURCE_DIR}/${source}" TARGET_DIRECTORY ${target} APPEND PROPERTY
                   COMPILE_OPTIONS ${option})
    endif()
  endforeach()
endfunction()

# -Wrestrict in std::basic_string's _M_replace (char_traits::copy) when a string is assigned a
# literal, inserted into or concatenated (GCC bug 105329): the copy it warns of cannot overlap.
_wq5_quiet(-Wno-restrict
  cadlink|plugin/cadlink/seams.cpp
  framework_expr|framework/expr/number_text.cpp
  plugin_TviaCore|plugin/TviaCore/baselog.cpp
  plugin_geomcore_build3d|plugin/geomcore/build3d/buildMCD.cpp
  plugin_meta|plugin/meta/features/expansion.cpp
  metatool|plugin/meta/tools/metatool/verbs_assembly.cpp
  metatool|plugin/meta/tools/metatool/verbs_features.cpp
  plugin_proxy_core|plugin/proxy/core/prxRepresentationExport.cpp
  persistence_db|persistence/db/database_impl.cpp
  persistence_db|persistence/db/manager.cpp
  platform_catalog_config|platform/catalog/config/config_store.cpp
  platform_catalog_core|platform/catalog/core/engine.cpp
  platform_catalog_core|platform/catalog/core/string_service.cpp
  platform_catalog_core|platform/catalog/core/values.cpp
  platform_catalog_script|platform/catalog/script/lua_session.cpp
  platform_comctl32|platform/comctl32/updown.cpp
  platform_dao|platform/dao/connection.cpp
  platform_nxopen|platform/nxopen/model/dump.cpp
  platform_nxopen|platform/nxopen/uf/ui.cpp
  platform_user32|platform/user32/atoms.cpp
  platform_user32|platform/user32/edit.cpp
  platform_user32|platform/user32/keyboard_layout.cpp
  platform_win32|platform/win32/profile_format.cpp
  platform_win32|platform/win32/registry.cpp
  platform_win32|platform/win32/shell.cpp
  player_control|player/control/control_downloads.cpp
  player_control|player/control/saving.cpp
  player_control|player/control/texture_transforms.cpp
  cadbuild|tools/cadbuild/main.cpp
  qorndump|tools/qorndump/main.cpp)

# -Wstringop-overflow, -Warray-bounds and -Wstringop-overread in std::vector's range insert
# (_M_range_insert moving the tail after growing), which takes the destination for the old, smaller
# allocation.
_wq5_quiet(-Wno-stringop-overflow
  formats_p3d_codec|formats/p3d/codec/p3d_decoder.cpp
  formats_wq5|formats/wq5/container_writer.cpp)
_wq5_quiet(-Wno-array-bounds
  player_control|player/control/persistence.cpp)
_wq5_quiet(-Wno-stringop-overread
  player_control|player/control/persistence.cpp)

# -Wmaybe-uninitialized on a std::optional's value that its engaged flag guards (GCC bug 80635).
_wq5_quiet(-Wno-maybe-uninitialized
  plugin_proxy_core|plugin/proxy/core/prxScriptingRoot.cpp)

# -Wstringop-truncation on a strncpy of at most size - 1 bytes into a buffer whose last byte is
# already 0 (a zeroed LOGFONT), and in libjpeg's ERREXITS, which cuts the text on purpose and
# ends it with a 0 itself.
_wq5_quiet(-Wno-stringop-truncation
  framework_controls_toolbar|framework/controls/toolbar/toolbar_paint.cpp
  player_engine|player/engine/picture_writers.cpp)
