# Runs the game headless on a script (with any further ARGS) and checks its exit code and,
# when WANT_TEXT is given, that its error output says so.
execute_process(COMMAND ${BIN} --headless --script ${SCRIPT} ${ARGS} RESULT_VARIABLE rc
                ERROR_VARIABLE err)
if(NOT rc EQUAL ${WANT})
  message(FATAL_ERROR "exit code ${rc}, wanted ${WANT}: ${err}")
endif()
if(DEFINED WANT_TEXT AND NOT err MATCHES "${WANT_TEXT}")
  message(FATAL_ERROR "the error output does not say '${WANT_TEXT}': ${err}")
endif()
