# Runs one Windows program under Wine in the tests' prefix; fails with its output when it fails,
# and leaves its standard output in WINE_OUTPUT.
# -DWINE= -DWINEPREFIX= -DPROGRAM= -DARGS=a;b;c
# A program that starts while the prefix's wineserver is shutting down (the last client of
# another test has just left) loses its connection ("wine client error"); it runs again then.
function(run_wine)
  foreach(attempt 1 2 3)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env "WINEPREFIX=${WINEPREFIX}" WINEDEBUG=-all
              "WINEDLLOVERRIDES=mscoree,mshtml=" --unset=DISPLAY "${WINE}" ${ARGN}
      INPUT_FILE /dev/null RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err
      TIMEOUT 240)
    if(result EQUAL 0 OR NOT err MATCHES "wine client error")
      break()
    endif()
    message("${err}(lost the wineserver, attempt ${attempt}; running again)")
    execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 1)
  endforeach()
  message("${out}${err}")
  set(WINE_OUTPUT "${out}" PARENT_SCOPE)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${ARGN}: exit status ${result}")
  endif()
endfunction()

if(PROGRAM)
  run_wine("${PROGRAM}" ${ARGS})
endif()
