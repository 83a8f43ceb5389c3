# Runs a headless script from a fresh copy of a settings file (the game saves into the copy, so
# every run starts from the same state).
file(COPY_FILE ${SETTINGS} ${WORK}/settings)
file(REMOVE_RECURSE ${OUT})
execute_process(COMMAND ${BIN} --headless --device ${DEVICE} --seed 7 --store ${WORK}/settings
                        --script ${SCRIPT} --out ${OUT}
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the script failed (exit code ${rc})")
endif()
