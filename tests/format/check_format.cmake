# Fails when a project source no longer matches .clang-format, naming each file that drifted.
# Run as: cmake -DCLANG_FORMAT=... -DROOT=... -P check_format.cmake
file(GLOB_RECURSE sources RELATIVE ${ROOT}
     ${ROOT}/src/*.cpp ${ROOT}/src/*.h ${ROOT}/tests/*.cpp ${ROOT}/tests/*.h
     ${ROOT}/bench/*.cpp ${ROOT}/bench/*.h ${ROOT}/tools/*.cpp ${ROOT}/tools/*.h)
list(FILTER sources EXCLUDE REGEX "(^|/)(build|node_modules|third_party)/")
# One run over every file; its messages start with the name of each file that drifted.
execute_process(COMMAND ${CLANG_FORMAT} --dry-run --Werror ${sources}
                WORKING_DIRECTORY ${ROOT} RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE messages)
set(drifted "")
if(NOT rc EQUAL 0)
  string(REGEX MATCHALL "(^|\n)[^\n:]+:[0-9]+:[0-9]+: (error|warning)" hits "${messages}")
  foreach(hit IN LISTS hits)
    string(REGEX REPLACE "^\n?([^:]+):.*" "\\1" name "${hit}")
    list(APPEND drifted ${name})
  endforeach()
  list(REMOVE_DUPLICATES drifted)
  if(NOT drifted)
    message(FATAL_ERROR "clang-format failed:\n${messages}")
  endif()
endif()
if(drifted)
  list(JOIN drifted "\n  " names)
  message(FATAL_ERROR "Not formatted with .clang-format (run clang-format -i on them):\n  ${names}")
endif()
list(LENGTH sources count)
message(STATUS "${count} sources match .clang-format")
