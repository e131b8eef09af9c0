# Runs the built program once and compares its exit status, standard output and
# standard error with what a test expects.
#   -DPROGRAM=...  -DARGS="a;b;c"  [-DINPUT=file for standard input]
#   -DSTATUS=N  [-DOUT=file with the exact standard output]  [-DERR=exact stderr text]
#   [-DOUT_MATCH=regex the standard output must match]
#   [-DERR_MATCH=regex the standard error must match]
set(input_args "")
if(DEFINED INPUT AND NOT INPUT STREQUAL "")
  set(input_args INPUT_FILE ${INPUT})
endif()
execute_process(COMMAND ${PROGRAM} ${ARGS} ${input_args}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(failed "")
if(NOT status STREQUAL "${STATUS}")
  string(APPEND failed "exit status ${status}, expected ${STATUS}\n")
endif()
if(DEFINED OUT AND NOT OUT STREQUAL "")
  file(READ ${OUT} expected_out)
  if(NOT out STREQUAL expected_out)
    string(APPEND failed "standard output differs from ${OUT}\n")
  endif()
endif()
if(DEFINED OUT_MATCH AND NOT out MATCHES "${OUT_MATCH}")
  string(APPEND failed "standard output does not match [${OUT_MATCH}]\n")
endif()
if(DEFINED ERR AND NOT err STREQUAL "${ERR}")
  string(APPEND failed "standard error differs: expected [${ERR}]\n")
endif()
if(DEFINED ERR_MATCH AND NOT err MATCHES "${ERR_MATCH}")
  string(APPEND failed "standard error does not match [${ERR_MATCH}]\n")
endif()
if(failed)
  message(FATAL_ERROR "${failed}--- stdout ---\n${out}--- stderr ---\n${err}")
endif()
