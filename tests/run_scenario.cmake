# Runs one scenario script headless against a preference store of its own; with NEXT_START, that script
# runs next in a new run of the game on the same store.
file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR})
set(extra)
if(CONTENT)
  list(APPEND extra --content ${CONTENT})
endif()
if(SETTINGS)
  list(APPEND extra --settings ${SETTINGS})
endif()
if(SCENE)
  list(APPEND extra --scene ${SCENE})
endif()
execute_process(
  COMMAND ${BINARY} --headless --script ${SCRIPT} --prefs ${WORKDIR}/prefs.sqlite ${extra}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "scenario ${SCRIPT} exited with ${result}")
endif()
if(NEXT_START)
  execute_process(
    COMMAND ${BINARY} --headless --script ${NEXT_START} --prefs ${WORKDIR}/prefs.sqlite ${extra}
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "scenario ${NEXT_START} exited with ${result}")
  endif()
endif()
