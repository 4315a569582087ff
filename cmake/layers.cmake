# The layers' include roots. A source names a header by its folder
# ("runtime/checked.h", "calc/stage.h", "ui/form1.h", "ui/qt/form1.h"), and
# the layers use one another in one direction only:
#   front end (ui/qt, ui/win32, ui/web) -> ui -> calc -> runtime
# The source tree cannot be a root: it would show every layer to every other,
# and ui/ holds the front ends' folders besides. So each layer has a root of
# its own in the build tree that holds that layer alone, as links into the
# sources, and a target sees only the roots of itself and of what it links:
# an include across the wrong boundary finds no file and fails to compile
# (the tests layer_* in tests/layers try one per boundary).
#
#   VELMORA_RUNTIME_INCLUDE  runtime/        velmora_runtime
#   VELMORA_CALC_INCLUDE     calc/           velmora_calc
#   VELMORA_UI_INCLUDE       ui/*.h alone    velmora_form1_layout, velmora_resample
#   VELMORA_QT_INCLUDE       ui/qt/          velmora_ui
#   VELMORA_WIN32_INCLUDE    ui/win32/       velmora_win32_text, velmora_win32_window
#   VELMORA_TESTS_INCLUDE    tests/          velmora_test_headers (tests, fuzz targets), with
#                            the headers written from tests/expected.json
#
# Made anew at each configure, so that a header removed from the sources
# leaves no link behind; a header added to ui/ is linked by the next build
# (CONFIGURE_DEPENDS).
set(VELMORA_LAYERS_DIR ${PROJECT_BINARY_DIR}/layers)
file(REMOVE_RECURSE ${VELMORA_LAYERS_DIR})

# velmora_layer_root(VARIABLE NAME FOLDER): the root NAME holding FOLDER (a
# folder of the sources, by its path there) as a link; VARIABLE names it.
function(velmora_layer_root variable name folder)
    set(root ${VELMORA_LAYERS_DIR}/${name})
    cmake_path(GET folder PARENT_PATH parent)
    file(MAKE_DIRECTORY ${root}/${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
    set(${variable} ${root} PARENT_SCOPE)
endfunction()

velmora_layer_root(VELMORA_RUNTIME_INCLUDE runtime runtime)
velmora_layer_root(VELMORA_CALC_INCLUDE calc calc)
velmora_layer_root(VELMORA_QT_INCLUDE qt ui/qt)
velmora_layer_root(VELMORA_WIN32_INCLUDE win32 ui/win32)
velmora_layer_root(VELMORA_TESTS_INCLUDE tests tests)

# ui/ is the folder of the front ends too: its root links its own headers one
# by one.
set(VELMORA_UI_INCLUDE ${VELMORA_LAYERS_DIR}/ui)
file(MAKE_DIRECTORY ${VELMORA_UI_INCLUDE}/ui)
file(GLOB velmora_ui_headers CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}/ui ${PROJECT_SOURCE_DIR}/ui/*.h)
foreach(header IN LISTS velmora_ui_headers)
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/ui/${header} ${VELMORA_UI_INCLUDE}/ui/${header} SYMBOLIC)
endforeach()

# The tests' own headers (tests/expected_types.h, tests/conversions/...), for
# the tests and the fuzz targets that share them; and beside them, under the
# same names as though they were in tests/, the headers the build writes from
# tests/expected.json (tests/expected_form.h, tests/expected_layout.h), made
# before any target that uses them is compiled.
set(VELMORA_TESTS_GENERATED_INCLUDE ${VELMORA_GENERATED_DIR}/tests-include)
set(velmora_expected_headers
    ${VELMORA_TESTS_GENERATED_INCLUDE}/tests/expected_form.h ${VELMORA_TESTS_GENERATED_INCLUDE}/tests/expected_layout.h)
add_custom_command(OUTPUT ${velmora_expected_headers}
    COMMAND ${VELMORA_PYTHON} ${PROJECT_SOURCE_DIR}/tests/expected_headers.py ${PROJECT_SOURCE_DIR}/tests/expected.json
        ${VELMORA_TESTS_GENERATED_INCLUDE}/tests
    DEPENDS ${PROJECT_SOURCE_DIR}/tests/expected_headers.py ${PROJECT_SOURCE_DIR}/tests/expected.json
    COMMENT "The expected form and layout, from tests/expected.json"
    VERBATIM)
add_custom_target(velmora_expected_headers DEPENDS ${velmora_expected_headers})
add_library(velmora_test_headers INTERFACE)
target_include_directories(velmora_test_headers INTERFACE ${VELMORA_TESTS_INCLUDE} ${VELMORA_TESTS_GENERATED_INCLUDE})
add_dependencies(velmora_test_headers velmora_expected_headers)
