# Runs the built verdano-lib on the fixture document in scratch directories and
# compares its standard output byte for byte with the hand-written files.
# -DTOOL=path -DFIXTURES=dir -DWORK=scratch dir
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/plain" "${WORK}/office/lib")
foreach(name SMITH.NOT SMITH.NO$ NOTE.4 NOTE.5 NOTE.CFG)
  file(COPY "${FIXTURES}/${name}" DESTINATION "${WORK}/plain")
endforeach()

function(run dir)
  execute_process(COMMAND "${TOOL}" ${ARGN} WORKING_DIRECTORY "${dir}"
    OUTPUT_FILE "${dir}/out.txt" ERROR_VARIABLE err RESULT_VARIABLE status)
  set(err "${err}" PARENT_SCOPE)
  set(status "${status}" PARENT_SCOPE)
endfunction()

function(check dir expected)
  run("${dir}" ${ARGN})
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "verdano-lib ${ARGN}: status ${status}: ${err}")
  endif()
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${dir}/out.txt"
    "${FIXTURES}/${expected}" RESULT_VARIABLE differ)
  if(differ)
    message(FATAL_ERROR "verdano-lib ${ARGN}: output differs from ${expected}")
  endif()
  message(STATUS "verdano-lib ${ARGN}: same as ${expected}")
endfunction()

check("${WORK}/plain" preview.txt render SMITH.NOT)
check("${WORK}/plain" disk1.txt render --print --cfg NOTE.CFG SMITH.NOT)
check("${WORK}/plain" disk1.txt render --print --cfg NOTE.CFG --disk-format 1 SMITH.NOT)
check("${WORK}/plain" disk2.txt render --print --cfg NOTE.CFG --disk-format 2 SMITH.NOT)
check("${WORK}/plain" note4.txt decode NOTE.4)

# An office whose VERDANO.INI sets another password key and maps D: to the
# library folder that the state file names.
file(COPY "${FIXTURES}/SMITHQ.NOT" "${FIXTURES}/SMITHQ.NO$" DESTINATION "${WORK}/office")
file(COPY "${FIXTURES}/NOTE.4" "${FIXTURES}/NOTE.5" DESTINATION "${WORK}/office/lib")
file(WRITE "${WORK}/office/VERDANO.INI" "PasswordKey = QZ\r\nD: = ${WORK}/office/lib\r\n")
check("${WORK}/office" preview.txt render SMITHQ.NOT)
# Under the default key the same document gives other answers.
file(WRITE "${WORK}/office/VERDANO.INI" "D: = ${WORK}/office/lib\r\n")
run("${WORK}/office" render SMITHQ.NOT)
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${WORK}/office/out.txt"
  "${FIXTURES}/preview.txt" RESULT_VARIABLE differ)
if(NOT status EQUAL 0 OR NOT differ)
  message(FATAL_ERROR "verdano-lib did not take the password key of VERDANO.INI: ${err}")
endif()

# A faulty VERDANO.INI stops the tool with its message.
file(WRITE "${WORK}/office/VERDANO.INI" "PasswordKey =\r\n")
run("${WORK}/office" render SMITHQ.NOT)
if(status EQUAL 0 OR NOT err MATCHES "^VERDANO.INI line 1: ")
  message(FATAL_ERROR "verdano-lib with a faulty VERDANO.INI: status ${status}: ${err}")
endif()

# A failure is the document program's message and a failing status.
run("${WORK}/plain" render NONE.NOT)
if(status EQUAL 0 OR NOT err MATCHES "^Unable to access data files \\(#1\\)\\. File not found")
  message(FATAL_ERROR "verdano-lib render NONE.NOT: status ${status}: ${err}")
endif()
