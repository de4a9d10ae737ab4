# Drives a scenario with --record, then replays the recording on a store of its own: the replay must
# reproduce the recorded outcome (a win, at the same time) without drifting.
file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR})
execute_process(
  COMMAND ${BINARY} --headless --script ${SCRIPT} --prefs ${WORKDIR}/drive.sqlite --record ${WORKDIR}/drive.rec
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "recording ${SCRIPT} exited with ${result}")
endif()
execute_process(
  COMMAND ${BINARY} --headless --replay ${WORKDIR}/drive.rec --prefs ${WORKDIR}/replay.sqlite
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT result EQUAL 0 OR NOT "${out}${err}" MATCHES "replay: reproduced: won at")
  message(FATAL_ERROR "the replay did not reproduce the recorded win (exit ${result})")
endif()
