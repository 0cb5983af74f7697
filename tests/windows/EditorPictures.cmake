# The editor of the Windows module, drawn offscreen with GDI+ by the Windows renderer, against
# the Linux module's picture of the same state (a preset with values changed), at scales 1 and
# 2: see korvessa-wintest editorpictures.
# -DWINE= -DWINEPREFIX= -DWINTEST= -DWINRENDER= -DLINUXRENDER= -DWINBUNDLE= -DLINUXBUNDLE= -DWORK=
include("${CMAKE_CURRENT_LIST_DIR}/RunWine.cmake")
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(state --preset "DV Solo" --set Mids=0.7 --set Trim=2.5 --set IncapFilter=LOWCUT)
foreach(scale 1 2)
  execute_process(COMMAND "${LINUXRENDER}" --editor "${WORK}/editor-linux-${scale}.png" --editor-scale ${scale}
                          --plugin "${LINUXBUNDLE}" ${state}
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  message("${out}${err}")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "the Linux renderer failed")
  endif()
  run_wine("${WINRENDER}" --editor "Z:${WORK}/editor-windows-${scale}.png" --editor-scale ${scale}
           --plugin "Z:${WINBUNDLE}" ${state})
  run_wine("${WINTEST}" editorpictures "Z:${WORK}/editor-linux-${scale}.png"
           "Z:${WORK}/editor-windows-${scale}.png" ${scale} 0.25)
endforeach()
