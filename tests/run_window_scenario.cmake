# Runs one scenario script in the window edition under Xvfb (Mesa's software OpenGL), against a
# preference store and a window-settings folder of its own; screenshots land in WORKDIR.
file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR})
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env XDG_CONFIG_HOME=${WORKDIR}/config
          ${XVFB_RUN} -a -s "-screen 0 1280x720x24"
          ${BINARY} --script ${SCRIPT} --prefs ${WORKDIR}/prefs.sqlite
  WORKING_DIRECTORY ${WORKDIR}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "window scenario ${SCRIPT} exited with ${result}")
endif()
