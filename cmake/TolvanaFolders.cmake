# tolvana_check_folders(<root> <folder>...): fails the configuration when a
# listed folder has no CMakeLists.txt below <root>. A folder named in the list
# and missing from the tree is a broken checkout or a stale list, and building
# around it would hide that.
function(tolvana_check_folders root)
  foreach(dir ${ARGN})
    if(NOT EXISTS ${root}/${dir}/CMakeLists.txt)
      message(FATAL_ERROR "The folder ${dir} is listed in TOLVANA_DIRS but has no CMakeLists.txt")
    endif()
  endforeach()
endfunction()

# Run as a script (cmake -DROOT=<tree> -DFOLDERS=<a;b> -P TolvanaFolders.cmake),
# it checks that list: the configuration's own check, without configuring.
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  tolvana_check_folders(${ROOT} ${FOLDERS})
  message(STATUS "every listed folder has its CMakeLists.txt")
endif()
