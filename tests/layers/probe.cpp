// One header, named as the sources name it, through the include roots of the
// target this is built against (tests/layers/CMakeLists.txt).
#include VELMORA_LAYER_PROBE
