# The Windows release package as a user gets it: made by CPack, unpacked into an empty folder,
# its contents as listed, and its renderer loading its bundle and one of its presets under Wine.
# -DCPACK= -DCPACK_CONFIG= -DWORK= -DWINE= -DWINEPREFIX= -DPRESETS=ON|OFF
include("${CMAKE_CURRENT_LIST_DIR}/RunWine.cmake")
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/unpacked")
execute_process(COMMAND "${CPACK}" --config "${CPACK_CONFIG}" -B "${WORK}/packages"
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
file(GLOB zip "${WORK}/packages/Korvessa-*-windows-x86_64.zip")
if(NOT result EQUAL 0 OR NOT zip)
  message(FATAL_ERROR "cpack made no Korvessa-<version>-windows-x86_64.zip:\n${out}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf "${zip}" WORKING_DIRECTORY "${WORK}/unpacked"
                RESULT_VARIABLE result)
file(GLOB root "${WORK}/unpacked/Korvessa-*-windows-x86_64")
if(NOT result EQUAL 0 OR NOT IS_DIRECTORY "${root}")
  message(FATAL_ERROR "${zip} does not unpack into one Korvessa-<version>-windows-x86_64 folder")
endif()

foreach(f README.md COPYING korvessa-render.exe Korvessa.vst3/Contents/x86_64-win/Korvessa.vst3
          Korvessa.vst3/Contents/Resources/moduleinfo.json)
  if(NOT EXISTS "${root}/${f}")
    message(FATAL_ERROR "the package lacks ${f}")
  endif()
endforeach()
file(GLOB presets "${root}/presets/*.vstpreset")
list(LENGTH presets count)
if(PRESETS AND NOT count EQUAL 16)
  message(FATAL_ERROR "the package holds ${count} presets, not 16")
endif()

set(render "${root}/korvessa-render.exe")
run_wine("${render}" --plugin "Z:${root}/Korvessa.vst3" --info)
string(FIND "${WINE_OUTPUT}" "FFFFFF88FF904D5DFFFFFFECFFFFFFA1" found)
if(found LESS 0)
  message(FATAL_ERROR "the packaged renderer does not show the class ID")
endif()
if(PRESETS)
  run_wine("${render}" --plugin "Z:${root}/Korvessa.vst3"
           --state "Z:${root}/presets/High Gain Init.vstpreset" --list-params)
  # "High Gain Init" sets Push1 to 1.80 (the value column ends the row).
  string(REGEX MATCH "  Push1 [^\n]* 1\\.80\r?\n" found "${WINE_OUTPUT}")
  if(NOT found)
    message(FATAL_ERROR "the packaged preset did not load")
  endif()
endif()
message(STATUS "the package unpacks, and its renderer loads its bundle")
