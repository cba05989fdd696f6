# Reads every #include "..." of every source in the layer folders and every link
# library of their targets, and fails on any that names a layer its file may not use.
# -DSOURCE_DIR=repository root -DLAYERS=layers.cmake -DLINKS=generated links.cmake
cmake_minimum_required(VERSION 3.20)
include(${LAYERS})
include(${LINKS})

foreach(name IN LISTS VD_LAYERS)
  foreach(target IN LISTS VD_LAYER_TARGETS_${name})
    set(layer_of_target_${target} ${name})
  endforeach()
endforeach()

# The layer of a repository-relative path, or "" for none.
function(layer_of path out)
  foreach(name IN LISTS VD_LAYERS)
    if(path MATCHES "${VD_LAYER_FILES_${name}}")
      set(${out} ${name} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

set(faults "")
set(checked 0)
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
  ${SOURCE_DIR}/platform/*.cpp ${SOURCE_DIR}/platform/*.h
  ${SOURCE_DIR}/toolkit/*.cpp ${SOURCE_DIR}/toolkit/*.h
  ${SOURCE_DIR}/common/*.cpp ${SOURCE_DIR}/common/*.h
  ${SOURCE_DIR}/menu/*.cpp ${SOURCE_DIR}/menu/*.h
  ${SOURCE_DIR}/interview/*.cpp ${SOURCE_DIR}/interview/*.h
  ${SOURCE_DIR}/document/*.cpp ${SOURCE_DIR}/document/*.h
  ${SOURCE_DIR}/library/*.cpp ${SOURCE_DIR}/library/*.h)
foreach(source IN LISTS sources)
  layer_of("${source}" layer)
  if(layer STREQUAL "")
    list(APPEND faults "${source}: belongs to no layer of tests/layering/layers.cmake")
    continue()
  endif()
  # Quoted includes, and angle ones that name a folder of the tree: the root is
  # an include folder of every target, so <common/config.h> would compile too.
  set(tree "(platform|toolkit|common|menu|interview|document|library)/")
  file(STRINGS ${SOURCE_DIR}/${source} includes
    REGEX "^[ \t]*#[ \t]*include[ \t]*(\"|<${tree})")
  get_filename_component(folder "${source}" DIRECTORY)
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*)[\">].*" "\\1" header
      "${line}")
    math(EXPR checked "${checked} + 1")
    # Headers are written from the repository root; a bare name is its own folder's.
    if(NOT header MATCHES "/")
      set(header "${folder}/${header}")
    endif()
    layer_of("${header}" used)
    if(used STREQUAL "")
      list(APPEND faults "${source} (${layer}): includes \"${header}\", which is in no layer")
    elseif(NOT used IN_LIST VD_LAYER_USES_${layer})
      list(APPEND faults "${source} (${layer}): includes \"${header}\" of layer ${used}")
    endif()
  endforeach()
endforeach()

foreach(name IN LISTS VD_LAYERS)
  foreach(target IN LISTS VD_LAYER_TARGETS_${name})
    foreach(lib IN LISTS VD_LINKS_${target})
      if(DEFINED layer_of_target_${lib} AND NOT layer_of_target_${lib} IN_LIST VD_LAYER_USES_${name})
        list(APPEND faults "target ${target} (${name}): links ${lib} of layer ${layer_of_target_${lib}}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "Layering broken (the table is tests/layering/layers.cmake):\n  ${text}")
endif()
list(LENGTH sources files)
message(STATUS "layering: ${checked} includes of ${files} files keep to their layers")
