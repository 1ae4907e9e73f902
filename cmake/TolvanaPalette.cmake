# Generates a side's palette (cmake/generate_palette.py) from its data file
# into <binary dir>/generated/<header>, adds the table of names to `target`
# and puts the generated folder on its include path.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
function(tolvana_palette target data_file header)
  set(out_dir ${CMAKE_CURRENT_BINARY_DIR}/generated)
  get_filename_component(name ${header} NAME_WE)
  set(header_file ${out_dir}/${header})
  set(source_file ${out_dir}/${name}Names.cpp)
  add_custom_command(
    OUTPUT ${header_file} ${source_file}
    COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/cmake/generate_palette.py ${data_file} ${header_file} ${source_file} ${header}
    DEPENDS ${data_file} ${CMAKE_SOURCE_DIR}/cmake/generate_palette.py
    COMMENT "Generating the palette ${header}")
  target_sources(${target} PRIVATE ${header_file} ${source_file})
  target_include_directories(${target} PUBLIC ${out_dir})
endfunction()
