# Project code is held to warnings-as-errors; third-party code is not compiled through here.
function(zorvine_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()
