# Run by CPack in the staged tree before each package is made. The Debian package gets the
# Debian changelog and copyright, and its manual page and changelog compressed without a time
# stamp, as Debian keeps them; the other packages hold the install as it is.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
    return()
endif()

find_program(BREVLON_GZIP gzip REQUIRED)
set(root "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(doc "${root}/${CPACK_BREVLON_DOC_DIR}")

file(MAKE_DIRECTORY "${doc}")
file(COPY "${CPACK_BREVLON_COPYRIGHT}" DESTINATION "${doc}")
file(COPY "${CPACK_BREVLON_CHANGELOG}" DESTINATION "${doc}")
foreach(file "${root}/${CPACK_BREVLON_MANUAL_PAGE}" "${doc}/changelog")
    execute_process(COMMAND "${BREVLON_GZIP}" -9nf "${file}" RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "gzip ${file} failed: ${status}")
    endif()
endforeach()
