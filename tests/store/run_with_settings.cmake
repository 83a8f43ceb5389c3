# Runs a headless script from a fresh copy of a settings file (the game saves into the copy, so
# every run starts from the same state). ARGS, when given, are further options for the game.
separate_arguments(extra UNIX_COMMAND "${ARGS}")
file(MAKE_DIRECTORY ${WORK})
file(COPY_FILE ${SETTINGS} ${WORK}/settings)
file(REMOVE_RECURSE ${OUT})
execute_process(COMMAND ${BIN} --headless --device ${DEVICE} --seed 7 --store ${WORK}/settings
                        --script ${SCRIPT} --out ${OUT} ${extra}
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the script failed (exit code ${rc})")
endif()
