# Generates a side's palette (the codegen package's palette kind) from its data
# file into <binary dir>/generated/<header>, adds the table of names to `target`
# and puts the generated folder on its include path.
function(tolvana_palette target data_file header)
  set(out_dir ${CMAKE_CURRENT_BINARY_DIR}/generated)
  get_filename_component(name ${header} NAME_WE)
  set(header_file ${out_dir}/${header})
  set(source_file ${out_dir}/${name}Names.cpp)
  tolvana_codegen(palette OUTPUT ${header_file} ${source_file} INPUTS ${data_file}
    ARGS ${data_file} ${header_file} ${source_file} ${header} COMMENT "Generating the palette ${header}")
  target_sources(${target} PRIVATE ${header_file} ${source_file})
  target_include_directories(${target} PUBLIC ${out_dir})
endfunction()
