# Runs the sprite tool on a piece of art and fails unless it makes the shipped file exactly.
execute_process(COMMAND ${TOOL} ${ART} ${KIND} ${MADE} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the sprite tool failed on ${ART}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${MADE} ${SHIPPED} RESULT_VARIABLE differs)
if(NOT differs EQUAL 0)
  message(FATAL_ERROR "${MADE} differs from ${SHIPPED}")
endif()
