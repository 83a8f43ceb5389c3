# Runs the game headless on a script and checks its exit code.
execute_process(COMMAND ${BIN} --headless --script ${SCRIPT} RESULT_VARIABLE rc)
if(NOT rc EQUAL ${WANT})
  message(FATAL_ERROR "exit code ${rc}, wanted ${WANT}")
endif()
