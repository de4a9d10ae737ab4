# Runs one scenario script in the window edition (under Xvfb) against a preference store and a player's
# settings folder of its own; screenshots the script saves land in the work folder.
file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR}/config)
set(ENV{XDG_CONFIG_HOME} ${WORKDIR}/config)
execute_process(
  COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x720x24" ${BINARY} --script ${SCRIPT} --prefs ${WORKDIR}/prefs.sqlite
  WORKING_DIRECTORY ${WORKDIR}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "window scenario ${SCRIPT} exited with ${result}")
endif()
