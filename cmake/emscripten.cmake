# Emscripten as Debian packages it (3.1.6 on Debian 12, 3.1.69 on Debian 13):
# em-config names the package's root, and its own toolchain file lies under it.
# The same as emcmake, for a preset.
find_program(VELMORA_EM_CONFIG NAMES em-config PATHS /usr/bin /usr/share/emscripten /usr/lib/emscripten)
if(VELMORA_EM_CONFIG)
    execute_process(COMMAND ${VELMORA_EM_CONFIG} EMSCRIPTEN_ROOT
        OUTPUT_VARIABLE velmora_em_root OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
find_file(VELMORA_EMSCRIPTEN_TOOLCHAIN Emscripten.cmake
    PATHS ${velmora_em_root}/cmake/Modules/Platform /usr/share/emscripten/cmake/Modules/Platform
          /usr/lib/emscripten/cmake/Modules/Platform
    NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT VELMORA_EMSCRIPTEN_TOOLCHAIN)
    message(FATAL_ERROR "Emscripten's toolchain file was not found (install the emscripten package)")
endif()
include(${VELMORA_EMSCRIPTEN_TOOLCHAIN})

# emcc's JavaScript optimizer needs acorn, which Debian keeps in its own node
# module folder; a node from elsewhere (NodeSource's) does not look there.
if(EXISTS /usr/share/nodejs/acorn)
    set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
endif()
