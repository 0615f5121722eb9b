# The two layers of the suite's libraries, which the build keeps apart.
#
# Engine libraries hold the rules that compute or write (postings, numbering, stock, desk holds,
# shift totals, card value, master data): they link no Qt Widgets and no forms library, and their
# sources include no header of a forms library nor a Qt Widgets header. Forms libraries hold the
# windows and may use every engine library and the forms libraries below them.
#
# A folder names its engine sources (base names without extension); every other source of the
# folder belongs to its forms library, so a new file is a form until it is listed as engine.

# Sets <prefix>_ENGINE and <prefix>_FORMS to the folder's sources.
function(salon_folder_sources prefix)
  file(GLOB all CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(engine)
  set(forms)
  foreach(f ${all})
    get_filename_component(base ${f} NAME_WE)
    if(base IN_LIST ARGN)
      list(APPEND engine ${f})
    else()
      list(APPEND forms ${f})
    endif()
  endforeach()
  set(${prefix}_ENGINE ${engine} PARENT_SCOPE)
  set(${prefix}_FORMS ${forms} PARENT_SCOPE)
endfunction()

function(salon_engine_library name)
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  set_property(GLOBAL APPEND PROPERTY SALON_ENGINE_TARGETS ${name})
endfunction()

function(salon_forms_library name)
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  set_property(GLOBAL APPEND PROPERTY SALON_FORMS_TARGETS ${name})
endfunction()

# Everything a target links, directly or through the libraries it links.
function(salon_link_closure target out)
  set(seen)
  set(todo ${target})
  while(todo)
    list(POP_FRONT todo t)
    if(t IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${t})
    if(TARGET ${t})
      get_target_property(type ${t} TYPE)
      set(links)
      if(NOT type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(direct ${t} LINK_LIBRARIES)
        if(direct)
          list(APPEND links ${direct})
        endif()
      endif()
      get_target_property(iface ${t} INTERFACE_LINK_LIBRARIES)
      if(iface)
        list(APPEND links ${iface})
      endif()
      foreach(l ${links})
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" l "${l}")
        if(NOT l MATCHES "^\\$<")
          list(APPEND todo ${l})
        endif()
      endforeach()
    endif()
  endwhile()
  list(REMOVE_ITEM seen ${target})
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# The C++ sources and headers of a target, as absolute paths.
function(salon_code_files target out)
  get_target_property(dir ${target} SOURCE_DIR)
  get_target_property(sources ${target} SOURCES)
  set(files)
  foreach(s ${sources})
    if(NOT IS_ABSOLUTE ${s})
      set(s ${dir}/${s})
    endif()
    if(s MATCHES "\\.(h|cpp)$")
      list(APPEND files ${s})
    endif()
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# Called once every library exists: refuses an engine target (or the engine test program) whose
# links reach Qt Widgets or a forms library, and writes what the include check of the tests reads.
function(salon_check_layers)
  get_property(engine GLOBAL PROPERTY SALON_ENGINE_TARGETS)
  get_property(forms GLOBAL PROPERTY SALON_FORMS_TARGETS)
  get_property(engineTests GLOBAL PROPERTY SALON_ENGINE_TEST_TARGETS)
  foreach(t ${engine} ${engineTests})
    salon_link_closure(${t} closure)
    foreach(l ${closure})
      # A forms library, or Qt Widgets or Qt Print Support under any name (imported target, its
      # private module, a library file or a linker flag).
      if(l IN_LIST forms OR l MATCHES "(^|[:/ ]|-l)(lib)?Qt6?(::)?(Widgets|PrintSupport)")
        message(FATAL_ERROR "${t} is engine code but links ${l}")
      endif()
    endforeach()
  endforeach()

  # The headers of the forms libraries, and those of Qt Widgets and Qt Print Support.
  set(formHeaders)
  foreach(t ${forms})
    get_target_property(sources ${t} SOURCES)
    foreach(s ${sources})
      if(s MATCHES "\\.h$")
        get_filename_component(n ${s} NAME)
        list(APPEND formHeaders ${n})
      endif()
    endforeach()
  endforeach()
  foreach(m Widgets PrintSupport)
    get_target_property(dirs Qt6::${m} INTERFACE_INCLUDE_DIRECTORIES)
    foreach(d ${dirs})
      if(d MATCHES "Qt${m}$" AND IS_DIRECTORY ${d})
        file(GLOB qtHeaders RELATIVE ${d} ${d}/Q*)
        list(APPEND formHeaders ${qtHeaders})
      endif()
    endforeach()
  endforeach()
  set(engineSources)
  foreach(t ${engine} ${engineTests})
    salon_code_files(${t} files)
    foreach(s ${files})
      list(APPEND engineSources "${t}|${s}")
    endforeach()
  endforeach()
  # The sources of the forms libraries, which the test "forms_write_no_sql" reads.
  set(formSources)
  foreach(t ${forms})
    salon_code_files(${t} files)
    list(APPEND formSources ${files})
  endforeach()
  list(REMOVE_DUPLICATES formHeaders)
  # The engine's test program finds the headers of its test support there too.
  set(searchDirs)
  foreach(t ${engineTests})
    get_target_property(dirs ${t} INTERFACE_INCLUDE_DIRECTORIES)
    foreach(d ${dirs})
      if(d MATCHES "^${CMAKE_SOURCE_DIR}/tests")
        list(APPEND searchDirs ${d})
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES searchDirs)
  set(layers ${CMAKE_BINARY_DIR}/salon_layers.cmake)
  file(WRITE ${layers}
    "set(SALON_ENGINE_SOURCES \"${engineSources}\")\nset(SALON_FORM_HEADERS \"${formHeaders}\")\n"
    "set(SALON_SEARCH_DIRS \"${searchDirs}\")\nset(SALON_FORM_SOURCES \"${formSources}\")\n")

  # The include check runs with every build (and again whenever an engine source changes), so a
  # form include in engine code fails the build.
  set(files)
  foreach(entry ${engineSources})
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 1 file)
    list(APPEND files ${file})
  endforeach()
  file(GLOB_RECURSE testHeaders CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/*.h)
  set(stamp ${CMAKE_BINARY_DIR}/salon_layers.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DLAYERS=${layers} -P ${CMAKE_SOURCE_DIR}/cmake/CheckLayers.cmake
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${files} ${testHeaders} ${layers} ${CMAKE_SOURCE_DIR}/cmake/CheckLayers.cmake
    COMMENT "Checking that engine code includes no form header" VERBATIM)
  add_custom_target(salon_layers_check ALL DEPENDS ${stamp})
endfunction()
