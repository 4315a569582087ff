# cmake -DSOURCE_DIR=... -P include_spelling.cmake
# The include roots hold a wrong include back only where it is spelt from a
# root: "qt/form1.h" written in ui/, or "../calc/stage.h" in runtime/, is
# found beside the file that includes it, whatever the roots. So every quoted
# include of the project's sources is either a header of the same folder, by
# its bare name, or spelt from the top of a root: runtime/, calc/, ui/ (and
# ui/qt/, ui/win32/), tests/ or velmora/ (the generated version.h).
set(folders runtime calc ui tests bench fuzz tools)
set(sources)
foreach(folder IN LISTS folders)
    file(GLOB_RECURSE found ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
    list(APPEND sources ${found})
endforeach()
list(FILTER sources EXCLUDE REGEX "/node_modules/")
list(LENGTH sources count)
if(count EQUAL 0)
    message(FATAL_ERROR "no sources under ${SOURCE_DIR}")
endif()

set(wrong)
set(seen 0)
foreach(source IN LISTS sources)
    file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    cmake_path(GET source PARENT_PATH folder)
    foreach(line IN LISTS includes)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" header "${line}")
        math(EXPR seen "${seen} + 1")
        if(header MATCHES "^(runtime|calc|ui|tests|velmora)/" AND NOT header MATCHES "(^|/)\\.\\.?/")
            continue()
        endif()
        if(NOT header MATCHES "/" AND EXISTS ${folder}/${header})
            continue()
        endif()
        cmake_path(RELATIVE_PATH source BASE_DIRECTORY ${SOURCE_DIR} OUTPUT_VARIABLE name)
        list(APPEND wrong "${name}: \"${header}\"")
    endforeach()
endforeach()
if(wrong)
    list(JOIN wrong "\n  " wrong)
    message(FATAL_ERROR "includes spelt neither from a root nor as a header of the same folder:\n  ${wrong}")
endif()
message(STATUS "${seen} quoted includes in ${count} sources, each from a root or of its own folder")
