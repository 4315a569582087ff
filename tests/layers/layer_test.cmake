# cmake -DBUILD_DIR=... -DALLOWED=target -DALLOWED_HEADER=h -DFORBIDDEN=target -DFORBIDDEN_HEADER=h -P layer_test.cmake
# Builds ALLOWED, which must compile, then FORBIDDEN, which must fail, and
# fail because FORBIDDEN_HEADER is not found: a failure for any other reason
# would prove nothing of the boundary.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${ALLOWED}
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${ALLOWED}: \"${ALLOWED_HEADER}\" should compile and does not:\n${output}")
endif()
message(STATUS "${ALLOWED}: \"${ALLOWED_HEADER}\" compiles")

execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${FORBIDDEN}
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(status EQUAL 0)
    message(FATAL_ERROR "${FORBIDDEN}: \"${FORBIDDEN_HEADER}\" compiles, across the layer's boundary")
endif()
string(REPLACE "." "\\." header "${FORBIDDEN_HEADER}")
# GCC: "fatal error: calc/stage.h: No such file or directory"; clang (and
# Emscripten's): "fatal error: 'calc/stage.h' file not found".
if(NOT output MATCHES "${header}: No such file or directory|'${header}' file not found")
    message(FATAL_ERROR "${FORBIDDEN}: failed, but not for want of \"${FORBIDDEN_HEADER}\":\n${output}")
endif()
message(STATUS "${FORBIDDEN}: \"${FORBIDDEN_HEADER}\" is not found")
