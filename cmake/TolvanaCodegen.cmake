# The build's code generators live in one Python package, cmake/codegen/
# (`python3 -m codegen <kind> ...`). tolvana_codegen adds the custom command
# that writes OUTPUT from INPUTS; the command runs again when a data file or
# any part of the package changes.
#   tolvana_codegen(<kind> OUTPUT <files> INPUTS <data files> ARGS <command-line arguments> [COMMENT <text>])
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(TOLVANA_CODEGEN_DIR ${CMAKE_CURRENT_LIST_DIR})
file(GLOB TOLVANA_CODEGEN_SOURCES CONFIGURE_DEPENDS ${TOLVANA_CODEGEN_DIR}/codegen/*.py)

function(tolvana_codegen kind)
  cmake_parse_arguments(G "" "COMMENT" "OUTPUT;INPUTS;ARGS" ${ARGN})
  if(NOT G_COMMENT)
    set(G_COMMENT "Generating ${kind}")
  endif()
  add_custom_command(
    OUTPUT ${G_OUTPUT}
    COMMAND ${CMAKE_COMMAND} -E env PYTHONPATH=${TOLVANA_CODEGEN_DIR}
            ${Python3_EXECUTABLE} -B -m codegen ${kind} ${G_ARGS}
    DEPENDS ${G_INPUTS} ${TOLVANA_CODEGEN_SOURCES}
    COMMENT "${G_COMMENT}"
    VERBATIM)
endfunction()

# The package's own tests: a small input per generator against the C++ it
# must give, and bad data files against their errors.
add_test(NAME Codegen.Generators
  COMMAND ${CMAKE_COMMAND} -E env PYTHONPATH=${TOLVANA_CODEGEN_DIR}
          ${Python3_EXECUTABLE} -B -m unittest discover -s ${TOLVANA_CODEGEN_DIR}/codegen/tests -t ${TOLVANA_CODEGEN_DIR})
