# Fails when PROGRAM loads the toolkit's print support with itself: the
# printing module brings it at the first print.
if(READELF)
  execute_process(COMMAND ${READELF} -d ${PROGRAM} OUTPUT_VARIABLE listing RESULT_VARIABLE status)
else()
  execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM} OUTPUT_VARIABLE listing RESULT_VARIABLE status)
endif()
if(NOT status EQUAL 0 OR NOT listing MATCHES "Qt6Widgets")
  message(FATAL_ERROR "The libraries ${PROGRAM} needs cannot be read:\n${listing}")
endif()
if(listing MATCHES "Qt6PrintSupport")
  message(FATAL_ERROR "${PROGRAM} loads the print support at start:\n${listing}")
endif()
message(STATUS "${PROGRAM} leaves the print support to its printing module")
