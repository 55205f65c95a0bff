# Runs one program as a user would, in an empty folder: --help prints the usage on standard output
# and exits with 0; an option it does not have, and each wrong line given, exit with the program's
# usage status and name the bad argument on standard error; nothing is written into the folder.
# -DPROGRAM -DWORK [-DCONSOLE=object|directory] [-DWRONG=a:b:c@d:e...] (lines split at "@", their
# words at ":")
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(failures "")

function(run)
  execute_process(COMMAND "${PROGRAM}" ${ARGN} WORKING_DIRECTORY "${WORK}" TIMEOUT 60
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
  set(status "${status}" PARENT_SCOPE)
endfunction()

# Records a failure unless the condition (a list of if() arguments) holds.
macro(expect condition message)
  cmake_language(EVAL CODE "if(${condition})\nset(held TRUE)\nelse()\nset(held FALSE)\nendif()")
  if(NOT held)
    string(APPEND failures "${message}\n  status ${status}\n  stdout: ${out}\n  stderr: ${err}\n")
  endif()
endmacro()

# The usage status: 1, and -1 (255 to a shell) for the console converters, as they specify.
set(wrong_status 1)
set(usage_mark "usage: ")
if(CONSOLE STREQUAL "object")
  set(wrong_status 255)
  set(usage_mark " src [dst] [/S] [/P]\n")
elseif(CONSOLE STREQUAL "directory")
  set(wrong_status 255)
endif()

run(--help)
string(FIND "${out}" "${usage_mark}" at)
expect("status EQUAL 0" "--help does not exit with 0")
expect("NOT at EQUAL -1" "--help does not print the usage on standard output")
expect("err STREQUAL \"\"" "--help writes to standard error")

string(REPLACE "@" ";" lines "${WRONG}")
list(PREPEND lines "--no-such-option")
foreach(line IN LISTS lines)
  string(REPLACE ":" ";" words "${line}")
  run(${words})
  string(FIND "${err}" "--no-such-option" named)
  expect("status EQUAL wrong_status" "${line}: the exit status is not ${wrong_status}")
  expect("NOT named EQUAL -1" "${line}: standard error does not name --no-such-option")
  if(CONSOLE STREQUAL "object")
    string(FIND "${out}" "${usage_mark}" at)
    expect("NOT at EQUAL -1" "${line}: no usage on standard output")
  elseif(NOT CONSOLE)
    string(FIND "${err}" "${usage_mark}" at)
    expect("NOT at EQUAL -1" "${line}: no usage on standard error")
    expect("out STREQUAL \"\"" "${line}: something on standard output")
  endif()
endforeach()

file(GLOB_RECURSE written LIST_DIRECTORIES true "${WORK}/*")
expect("written STREQUAL \"\"" "files were written: ${written}")

if(failures)
  message(FATAL_ERROR "${PROGRAM}:\n${failures}")
endif()
