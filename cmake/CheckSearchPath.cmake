# Fails when BINARY carries a library search path (RPATH or RUNPATH) with an
# empty entry or a relative one: the loader reads those against the current
# directory, so starting the program from a folder holding a library of the
# same name would load that library.
#
#   cmake -DBINARY=path/to/plexa -P cmake/CheckSearchPath.cmake
find_program(READELF readelf REQUIRED)
execute_process(COMMAND ${READELF} -d "${BINARY}" OUTPUT_VARIABLE dynamic RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "readelf cannot read ${BINARY}")
endif()
string(REGEX MATCHALL "Library (rpath|runpath): \\[[^]]*\\]" paths "${dynamic}")
foreach(line IN LISTS paths)
    string(REGEX REPLACE "^Library (rpath|runpath): \\[(.*)\\]$" "\\2" value "${line}")
    # An empty entry shows as a leading, trailing or doubled colon.
    string(REPLACE ":" ";" entries "x${value}x")
    foreach(entry IN LISTS entries)
        string(REGEX REPLACE "^x|x$" "" entry "${entry}")
        if(entry STREQUAL "" OR NOT entry MATCHES "^(/|\\$ORIGIN)")
            message(FATAL_ERROR "${BINARY}: library search path [${value}] searches the current directory")
        endif()
    endforeach()
endforeach()
