# Generates the C++ struct of a JSON record with key aliases from its
# descriptor (see codegen/json_record.py) at build time. Appends the header
# to the list named by out_list.
function(tolvana_json_record descriptor out_dir out_list)
  get_filename_component(record ${descriptor} NAME_WE)
  set(out ${out_dir}/${record}.h)
  tolvana_codegen(json-record OUTPUT ${out} INPUTS ${descriptor} ARGS ${descriptor} ${out}
    COMMENT "Generating the ${record} record")
  set(${out_list} ${${out_list}} ${out} PARENT_SCOPE)
endfunction()
