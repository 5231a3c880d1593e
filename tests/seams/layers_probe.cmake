# Runs the layer check on the probe tree (layers_probe/), where every kind of wrong include
# and a folder in no layer occur once beside includes that are right, and passes only when the
# check fails naming exactly those faults.
#   cmake -DLAYERS=<layers.cmake> -DPROBE=<probe tree> -P layers_probe.cmake
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${PROBE} -DPARTIAL=ON -P ${LAYERS}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(rc EQUAL 0)
  message(FATAL_ERROR "the layer check passed a tree with upward includes:\n${out}")
endif()
set(expected
    "extra/ is in no layer"
    "platform/host/host.h includes platform/gpi/gpi.h: platform/gpi/ (layer 3) is not below platform/host/ (layer 2)"
    "platform/gpi/gpi.h includes startup/veltrax.h: platform code includes program code"
    "startup/scan.h includes map/map.h: map/ (layer 5) is not below startup/ (layer 1)"
    "clock/clock.cpp includes dialogs/dialogs.h: dialogs/ (layer 4) is not below clock/ (layer 3)"
    "checker/check.h includes map/map.h: map/ (layer 5) is not below checker/ (layer 5)"
    "dialogs/dialogs.h includes platform/win/wm.h: program code includes platform code"
    "map/map.h includes tests/support/helper.h, which lies outside the layers"
    "clock/clock.h includes platform/unlisted/unlisted.h, which lies outside the layers")
foreach(fault IN LISTS expected)
  string(FIND "${out}" "${fault}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the layer check did not name \"${fault}\":\n${out}")
  endif()
endforeach()
# As many faults as expected: none of the right includes is taken for a wrong one.
list(LENGTH expected count)
string(FIND "${out}" "${count} includes or folders break the layers" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the layer check named other faults than the ${count} expected:\n${out}")
endif()
