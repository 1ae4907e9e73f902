# Generates the C++ struct of a JSON record with key aliases from its
# descriptor (see GenerateJsonRecord.cmake) at build time. Appends the header
# to the list named by out_list.
set(TOLVANA_JSON_RECORD_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/GenerateJsonRecord.cmake)
function(tolvana_json_record descriptor out_dir out_list)
  get_filename_component(record ${descriptor} NAME_WE)
  set(out ${out_dir}/${record}.h)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DDESCRIPTOR=${descriptor} -DOUT=${out} -P ${TOLVANA_JSON_RECORD_SCRIPT}
    DEPENDS ${descriptor} ${TOLVANA_JSON_RECORD_SCRIPT}
    COMMENT "Generating the ${record} record"
    VERBATIM)
  set(${out_list} ${${out_list}} ${out} PARENT_SCOPE)
endfunction()
