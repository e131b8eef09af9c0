# Fails when a C++ file under src/, tests/ or bench/ differs from clang-format's output.
file(GLOB_RECURSE FILES ${ROOT}/src/*.cpp ${ROOT}/src/*.h ${ROOT}/tests/*.cpp ${ROOT}/tests/*.h
     ${ROOT}/bench/*.cpp ${ROOT}/bench/*.h)
set(BAD "")
foreach(f IN LISTS FILES)
  execute_process(COMMAND ${CLANG_FORMAT} --dry-run --Werror ${f} RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
  if(NOT rc EQUAL 0)
    list(APPEND BAD ${f})
  endif()
endforeach()
if(BAD)
  string(REPLACE ";" "\n  " LIST "${BAD}")
  message(FATAL_ERROR "not formatted (run tools/format.sh):\n  ${LIST}")
endif()
