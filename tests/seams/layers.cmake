# The folders' layers, and a check that every include points down them. Run as
#   cmake -DROOT=<source root> -P layers.cmake
# it reads each quoted include of every source file in the folders below and fails, naming
# each one, when an include points to a folder that is not lower, or when a folder with its
# own CMakeLists.txt is in no layer. With -DPARTIAL=ON the tree may lack folders of the table,
# as the probe tree does.
cmake_minimum_required(VERSION 3.25)

# Two stacks stand on the platform's API (platform/pm.h, pmres.h, pmentry.h), which every
# folder may include. Within a stack a folder may include its own files and those of a lower
# layer; folders of one layer do not include each other. The program reaches the platform only
# through the API (the Seams.*.ReachesNoPlatformInternal tests check that with the compiler),
# and the platform never includes the program.
#
#   folder                  stack     layer
set(VELTRAX_LAYERS
    "platform               api       0"
    "platform/base          platform  1"
    "platform/host          platform  2"
    "platform/dos           platform  3"
    "platform/gpi           platform  3"
    "platform/host/headless platform  3"
    "platform/host/sdl      platform  3"
    "platform/host/x11      platform  3"
    "platform/win           platform  4"
    "platform/entry         platform  5"
    "startup                program   1"
    "resources              program   2"
    "clock                  program   3"
    "dialogs                program   4"
    "checker                program   5"
    "map                    program   5"
    "startup/app            program   6")
# Top-level folders outside the layers: they may include anything and nothing includes them.
set(VELTRAX_OUTSIDE_LAYERS tests bench fuzz tools packaging data)

if(NOT ROOT)
  message(FATAL_ERROR "layers.cmake needs -DROOT=<source root>")
endif()

set(folders "")
foreach(row IN LISTS VELTRAX_LAYERS)
  string(REGEX MATCHALL "[^ ]+" fields "${row}")
  list(GET fields 0 folder)
  list(GET fields 1 stack)
  list(GET fields 2 layer)
  list(APPEND folders ${folder})
  set(stack_of_${folder} ${stack})
  set(layer_of_${folder} ${layer})
  if(NOT IS_DIRECTORY ${ROOT}/${folder} AND NOT PARTIAL)
    list(APPEND faults "${folder}/ is in the layer table but is no folder")
  endif()
endforeach()

# The table folder a path lies in: the longest folder of the table that holds it, or "".
function(layer_folder path out)
  set(best "")
  string(LENGTH "${best}" bestLength)
  foreach(folder IN LISTS folders)
    string(LENGTH "${folder}/" n)
    string(LENGTH "${path}" pathLength)
    if(n GREATER pathLength OR n LESS_EQUAL bestLength)
      continue()
    endif()
    string(SUBSTRING "${path}" 0 ${n} head)
    if(head STREQUAL "${folder}/")
      set(best ${folder})
      set(bestLength ${n})
    endif()
  endforeach()
  # The API is the files of its folder itself, not of the folders below it.
  if(NOT best STREQUAL "" AND stack_of_${best} STREQUAL "api")
    string(SUBSTRING "${path}" ${bestLength} -1 rest)
    if(rest MATCHES "/")
      set(best "")
    endif()
  endif()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

# Every folder with a CMakeLists.txt of its own is in the table, but those outside the layers
# and build folders (a CMakeCache.txt at their top).
file(GLOB tops LIST_DIRECTORIES true RELATIVE ${ROOT} ${ROOT}/*)
list(SORT tops)
foreach(top IN LISTS tops)
  if(NOT IS_DIRECTORY ${ROOT}/${top} OR top MATCHES "^[.]" OR top IN_LIST VELTRAX_OUTSIDE_LAYERS
     OR EXISTS ${ROOT}/${top}/CMakeCache.txt)
    continue()
  endif()
  file(GLOB_RECURSE lists RELATIVE ${ROOT} ${ROOT}/${top}/CMakeLists.txt ${ROOT}/${top}/*/CMakeLists.txt)
  list(SORT lists)
  foreach(list IN LISTS lists)
    get_filename_component(folder ${list} DIRECTORY)
    if(NOT folder IN_LIST folders)
      list(APPEND faults "${folder}/ is in no layer: add it to the table in tests/seams/layers.cmake")
    endif()
  endforeach()
endforeach()

set(checked 0)
foreach(folder IN LISTS folders)
  file(GLOB_RECURSE sources RELATIVE ${ROOT} ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.cpp)
  list(SORT sources)
  foreach(source IN LISTS sources)
    layer_folder(${source} from)
    if(NOT from STREQUAL folder)
      continue()  # a file of a deeper folder of the table, read with that folder
    endif()
    get_filename_component(dir ${source} DIRECTORY)
    file(STRINGS ${ROOT}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" name "${line}")
      # A name is looked up beside the including file first, then from the source root.
      if(EXISTS ${ROOT}/${dir}/${name})
        file(RELATIVE_PATH target ${ROOT} ${ROOT}/${dir}/${name})
      elseif(EXISTS ${ROOT}/${name})
        set(target ${name})
      else()
        continue()  # not a file of the source tree
      endif()
      math(EXPR checked "${checked} + 1")
      layer_folder(${target} to)
      if(to STREQUAL from)
        continue()
      endif()
      if(to STREQUAL "")
        list(APPEND faults "${source} includes ${target}, which lies outside the layers")
        continue()
      endif()
      if(stack_of_${to} STREQUAL "api")
        continue()
      endif()
      if(NOT stack_of_${to} STREQUAL stack_of_${from})
        list(APPEND faults "${source} includes ${target}: ${stack_of_${from}} code includes ${stack_of_${to}} code")
      elseif(NOT layer_of_${to} LESS layer_of_${from})
        list(APPEND faults
             "${source} includes ${target}: ${to}/ (layer ${layer_of_${to}}) is not below ${from}/ (layer ${layer_of_${from}})")
      endif()
    endforeach()
  endforeach()
endforeach()

list(LENGTH faults count)
if(count GREATER 0)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "${count} includes or folders break the layers:\n  ${text}")
endif()
if(checked EQUAL 0)
  message(FATAL_ERROR "no include was checked under ${ROOT}")
endif()
message(STATUS "${checked} includes checked: every one points down the layers")
