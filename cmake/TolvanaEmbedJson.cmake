# Embeds a JSON data file into a C++ header as one raw string constant, at
# configure time (the data file is a configure dependency). The code parses it
# once at first use. Shared by every folder that ships a JSON table.
function(tolvana_embed_json json_file header_file symbol)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${json_file})
  file(READ ${json_file} json)
  set(out "// Generated from ${json_file}; edit the data file, not this one.\n#pragma once\n\n")
  string(APPEND out "inline constexpr char ${symbol}[] = R\"tolvana_json(${json})tolvana_json\";\n")
  file(WRITE ${header_file}.tmp "${out}")
  configure_file(${header_file}.tmp ${header_file} COPYONLY)
endfunction()
