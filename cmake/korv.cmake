# The sanitizer build (KORV_SANITIZE): every target of the tree is instrumented, and every
# executable carries the run-time defaults of cmake/sanitize/defaults.cpp (with the suppressions
# of cmake/sanitize, for reports inside Qt and system libraries or at their hand-offs).
if(KORV_SANITIZE STREQUAL "address")
  set(KORV_SANITIZE_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all)
elseif(KORV_SANITIZE STREQUAL "thread")
  set(KORV_SANITIZE_FLAGS -fsanitize=thread)
elseif(NOT KORV_SANITIZE STREQUAL "")
  message(FATAL_ERROR "KORV_SANITIZE is address, thread or empty, not \"${KORV_SANITIZE}\"")
endif()
if(KORV_SANITIZE_FLAGS)
  add_compile_options(${KORV_SANITIZE_FLAGS} -fno-omit-frame-pointer)
  add_link_options(${KORV_SANITIZE_FLAGS})
  add_library(korv_sanitize OBJECT ${PROJECT_SOURCE_DIR}/cmake/sanitize/defaults.cpp)
  set_target_properties(korv_sanitize PROPERTIES AUTOMOC OFF)
  target_compile_definitions(korv_sanitize PRIVATE
      KORV_SANITIZE_DIR="${PROJECT_SOURCE_DIR}/cmake/sanitize")
endif()

# Unity build: a target compiles its sources a batch at a time, so that the Qt headers and the
# code they instantiate are compiled once a batch instead of once a file. The batch files include
# the sources by paths relative to themselves (CMake's own unity build writes absolute ones), so
# the compiler cache keys stay the same in a clone in another folder. A source whose file-local
# names clash with another's is compiled alone: give it the source property
# SKIP_UNITY_BUILD_INCLUSION before the target's korv_target call, or list it in
# KORV_UNITY_ALONE (paths from the source folder). A source given definitions or options of its
# own (set before korv_target) is compiled alone too.
option(KORV_UNITY "Compile the sources of each target in batches" ON)
set(KORV_UNITY_BATCH 12 CACHE STRING "Sources in one batch of the unity build")
set(KORV_UNITY_ALONE
  clients/copynode.cpp
  clients/deactivatedata.cpp
  clients/deploy.cpp
  clients/deploy813.cpp
  clients/dsmcve.cpp
  clients/expdir_node.cpp
  clients/expseq_node.cpp
  clients/genbackupset.cpp
  clients/import_node.cpp
  clients/manclas.cpp
  clients/movenodedata.cpp
  clients/nasnodes.cpp
  clients/policydlg.cpp
  clients/regnode.cpp
  clients/updnode.cpp
  display/detrules.cpp
  display/myline.cpp
  display/selbase.cpp
  operations/alerttrig.cpp
  operations/expdir_admin.cpp
  operations/expdir_server.cpp
  operations/expinv.cpp
  operations/expseq_admin.cpp
  operations/expseq_server.cpp
  operations/grantauth.cpp
  operations/import_admin.cpp
  operations/import_server.cpp
  operations/regadmin.cpp
  operations/statthresh.cpp
  operations/updadmin.cpp
  reports/allstatchild.cpp
  reports/anadef.cpp
  reports/baactivity.cpp
  reports/histchart.cpp
  reports/repanaldef.cpp
  shell/defcol.cpp
  shell/editserv.cpp
  shell/edwebuser.cpp
  shell/navigator.cpp
  shell/servview.cpp
  shell/specmsgrecv.cpp
  sim/collector/dispatcher.cpp
  sim/collector/ispclisched.cpp
  sim/collector/ispcloptnas.cpp
  sim/collector/ispdrm.cpp
  sim/collector/ispgen.cpp
  sim/collector/isplibraries.cpp
  sim/collector/isplibvolpaths.cpp
  sim/collector/ispmonitor.cpp
  sim/collector/ispoccdemo.cpp
  sim/collector/ispops.cpp
  sim/collector/isppolicy.cpp
  sim/collector/ispreplvm.cpp
  sim/collector/ispretention.cpp
  sim/collector/ispvaulting.cpp
  sim/collector/service.cpp
  sim/collector/supportdata.cpp
  storage/backupdb.cpp
  storage/devclassreg.cpp
  storage/extdbspace.cpp
  storage/libdlg.cpp
  storage/libregistration.cpp
  storage/libvol.cpp
  storage/libvolregistration.cpp
  storage/setdbrecovery.cpp
  storage/stgpooldlg.cpp
  storage/stgruledlg.cpp
  storage/tapefunc.cpp
  storage/voldlg.cpp
  tests/clients/filespacesessions_test.cpp
  tests/clients/nodegroups_test.cpp
  tests/clients/occwindows_test.cpp
  tests/clients/replication_test.cpp
  tests/core/helphints_test.cpp
  tests/core/jform_test.cpp
  tests/core/request_test.cpp
  tests/core/waitind_test.cpp
  tests/display/chart_test.cpp
  tests/display/detail_test.cpp
  tests/display/headgrid2_test.cpp
  tests/display/mylineaxis_test.cpp
  tests/display/rowcmd_test.cpp
  tests/reports/vmviews_test.cpp
  tests/shell/mainwindows_test.cpp
  tests/sim/collectorlimits_test.cpp
  tests/smoke/failtold_smoke_test.cpp
  tests/smoke/firstsize_smoke_test.cpp
  tests/smoke/hostile_smoke_test.cpp
  tests/smoke/ranges_smoke_test.cpp
  tests/smoke/topbar_smoke_test.cpp
  tests/storage/configdiagram_test.cpp
  tests/storage/libvolpaths_test.cpp
  tests/wire/formatters_test.cpp
  tests/wire/servrec_test.cpp
  tests/wire/trace_test.cpp
  tests/wire/vaultrecs_test.cpp
  wire/vaultrecs.cpp
)

function(korv_unity target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(srcdir ${target} SOURCE_DIR)
  set(dir "${CMAKE_CURRENT_BINARY_DIR}/${target}_unity")
  set(batch "")
  set(count 0)
  set(index 0)
  foreach(src IN LISTS sources)
    if(NOT src MATCHES "\\.cpp$")
      continue()
    endif()
    get_filename_component(path "${src}" ABSOLUTE BASE_DIR "${srcdir}")
    get_source_file_property(skip "${src}" SKIP_UNITY_BUILD_INCLUSION)
    get_source_file_property(generated "${src}" GENERATED)
    # A source with definitions or options of its own needs them in its own compilation.
    get_source_file_property(defs "${src}" COMPILE_DEFINITIONS)
    get_source_file_property(opts "${src}" COMPILE_OPTIONS)
    if(defs OR opts)
      continue()
    endif()
    file(RELATIVE_PATH fromtop "${PROJECT_SOURCE_DIR}" "${path}")
    if(skip OR generated OR fromtop IN_LIST KORV_UNITY_ALONE)
      continue()
    endif()
    file(RELATIVE_PATH rel "${dir}" "${path}")
    string(APPEND batch "#include \"${rel}\"\n")
    set_source_files_properties("${src}" PROPERTIES HEADER_FILE_ONLY ON)
    math(EXPR count "${count} + 1")
    if(count EQUAL KORV_UNITY_BATCH)
      file(CONFIGURE OUTPUT "${dir}/unity_${index}.cpp" CONTENT "${batch}")
      target_sources(${target} PRIVATE "${dir}/unity_${index}.cpp")
      math(EXPR index "${index} + 1")
      set(batch "")
      set(count 0)
    endif()
  endforeach()
  if(count GREATER 0)
    file(CONFIGURE OUTPUT "${dir}/unity_${index}.cpp" CONTENT "${batch}")
    target_sources(${target} PRIVATE "${dir}/unity_${index}.cpp")
  endif()
endfunction()

# Shared settings for every target of our own.
function(korv_target target)
  if(KORV_UNITY)
    korv_unity(${target})
    # A test's fixture in an anonymous namespace is no fault in a file of its own; in a batch
    # every source counts as an included file and GCC would warn about it.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(KORV_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  target_compile_definitions(${target} PRIVATE
      QT_NO_KEYWORDS)
  get_target_property(type ${target} TYPE)
  if(TARGET korv_sanitize AND type STREQUAL "EXECUTABLE")
    target_link_libraries(${target} PRIVATE korv_sanitize)
  endif()
endfunction()

# Qt headers dominate compile time. Two precompiled headers serve the whole tree, each compiled
# once by a target of its own: Qt Core and the standard library for the targets without widgets,
# and the widgets a dialog or window includes besides for the rest. A consumer's options must match
# the header's (GCC refuses a header compiled otherwise, and -Winvalid-pch makes that an error),
# so both are compiled with korv_target's settings.
foreach(kind core widgets)
  set(pch korv_pch_${kind})
  add_library(${pch} OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch.cpp)
  set_target_properties(${pch} PROPERTIES AUTOMOC OFF)
  korv_target(${pch})
  target_precompile_headers(${pch} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch_${kind}.h)
endforeach()
target_link_libraries(korv_pch_core PRIVATE Qt6::Core)
target_link_libraries(korv_pch_widgets PRIVATE Qt6::Widgets)

# korv_pch(target [CORE]): the target compiles over the shared precompiled header; CORE for a
# target that does not use widgets.
function(korv_pch target)
  if(ARGV1 STREQUAL "CORE")
    target_precompile_headers(${target} REUSE_FROM korv_pch_core)
  else()
    target_precompile_headers(${target} REUSE_FROM korv_pch_widgets)
  endif()
endfunction()
