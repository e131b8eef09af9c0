# Builds one edition probe and checks the outcome: EXPECT "builds", or "refused" with the
# compiler naming constness as the reason (any other failure is a failure of the test).
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${TARGET}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(log "${out}${err}")
if(EXPECT STREQUAL "builds")
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${TARGET} should build:\n${log}")
  endif()
elseif(EXPECT STREQUAL "refused")
  if(status EQUAL 0)
    message(FATAL_ERROR "${TARGET} built, so the edition can be written through const Edition&")
  endif()
  # GCC and Clang wordings of a write to a const object or a deleted const copy.
  if(NOT log MATCHES "read-only|discards qualifiers|const-qualified|deleted function|SharedRecord<RegionAttribute>::SharedRecord\\(const")
    message(FATAL_ERROR "${TARGET} failed for another reason than constness:\n${log}")
  endif()
else()
  message(FATAL_ERROR "EXPECT must be builds or refused")
endif()
