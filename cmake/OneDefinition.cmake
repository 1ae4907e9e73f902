# A CTest check that no two object files among a program's static libraries
# define the same strong symbol. Two classes of one name in different
# libraries (the one-definition rule broken) show up that way: the linker
# takes whichever object it meets first and never reports the other.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

# Collects the static libraries built here that `target` links, directly or
# through other libraries.
function(tolvana_static_link_closure target out)
  set(seen "")
  set(queue ${target})
  set(archives "")
  while(queue)
    list(POP_FRONT queue current)
    if(current IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${current})
    get_target_property(imported ${current} IMPORTED)
    if(imported)
      continue()
    endif()
    get_target_property(type ${current} TYPE)
    if(type STREQUAL "STATIC_LIBRARY")
      list(APPEND archives ${current})
    endif()
    set(links "")
    foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(more ${current} ${property})
      if(more)
        list(APPEND links ${more})
      endif()
    endforeach()
    foreach(link ${links})
      # $<LINK_ONLY:x> is how a static library's private links are passed on.
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
      if(TARGET ${link})
        list(APPEND queue ${link})
      endif()
    endforeach()
  endwhile()
  set(${out} ${archives} PARENT_SCOPE)
endfunction()

function(tolvana_add_one_definition_test target)
  tolvana_static_link_closure(${target} libraries)
  set(files "")
  foreach(lib ${libraries})
    list(APPEND files $<TARGET_FILE:${lib}>)
  endforeach()
  add_test(NAME OneDefinition.${target}
    COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/cmake/check_one_definition.py ${files})
endfunction()
