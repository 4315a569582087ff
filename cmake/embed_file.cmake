# Writes a file's bytes as a C++ array, for a program to carry the file in its
# read-only data without a resource system:
#   cmake -DINPUT=FILE -DOUTPUT=OUT.cpp -DNAMESPACE=velmora::qt -DNAME=builtInIcon -P embed_file.cmake
# defines NAMESPACE::NAME (const unsigned char[]) and NAME##Size (std::size_t).
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
# Sixteen bytes a line.
set(bytes "")
foreach(at RANGE 0 ${digits} 32)
    string(SUBSTRING "${hex}" ${at} 32 line)
    if(line STREQUAL "")
        break()
    endif()
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1, " line "${line}")
    string(STRIP "${line}" line)
    string(APPEND bytes "    ${line}\n")
endforeach()
get_filename_component(source "${INPUT}" NAME)
file(WRITE "${OUTPUT}.part"
"// Made from ${source} when the program was built; not to be edited.

#include <cstddef>

namespace ${NAMESPACE} {

extern const unsigned char ${NAME}[];
extern const std::size_t ${NAME}Size;

const unsigned char ${NAME}[] = {
${bytes}};
const std::size_t ${NAME}Size = ${size};

} // namespace ${NAMESPACE}
")
file(RENAME "${OUTPUT}.part" "${OUTPUT}")
