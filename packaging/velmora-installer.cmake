# Run by CPack's External generator, once the install tree is staged in
# CPACK_TEMPORARY_DIRECTORY: makes the Windows installer from velmora.nsi with
# Debian's makensis. CPack copies it next to the ZIP.
if(NOT CPACK_VELMORA_MAKENSIS)
    message(FATAL_ERROR "makensis was not found when configuring: install nsis, then configure again")
endif()

set(installer ${CPACK_TOPLEVEL_DIRECTORY}/${CPACK_PACKAGE_FILE_NAME}-setup.exe)
execute_process(
    COMMAND ${CPACK_VELMORA_MAKENSIS} -V2 -WX -INPUTCHARSET UTF8
        -DVERSION=${CPACK_PACKAGE_VERSION}
        -DFILE_VERSION=${CPACK_VELMORA_FILE_VERSION}
        -DPUBLISHER=${CPACK_PACKAGE_VENDOR}
        "-DCOPYRIGHT=${CPACK_VELMORA_COPYRIGHT}"
        -DICON=${CPACK_VELMORA_ICON}
        -DSTAGING=${CPACK_TEMPORARY_DIRECTORY}
        -DUNINSTALL=${CPACK_VELMORA_UNINSTALL}
        -DOUTFILE=${installer}
        ${CPACK_VELMORA_NSIS_SCRIPT}
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "makensis failed (${status})")
endif()
set(CPACK_EXTERNAL_BUILT_PACKAGES ${installer})
