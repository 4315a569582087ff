/*
 * Maps each failure kind to fixed text; the pointers are to string literals, never freed.
 */
#include "failure.h"

namespace velmora::runtime {

const char *failureName(Failure failure)
{
    switch (failure) {
    case Failure::none:
        return "";
    case Failure::divisionByZero:
        return "division-by-zero";
    case Failure::overflow:
        return "overflow";
    }
    return "";
}

} // namespace velmora::runtime
