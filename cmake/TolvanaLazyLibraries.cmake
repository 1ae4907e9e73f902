# Libraries that the program opens at their first call (platform/os
# LazyLibrary.h and its front ends) instead of linking them. Their users link
# the *_headers targets below, which carry the include paths and compile
# options only, never the library.
#   tolvana_sodium_headers         libsodium (LIBSODIUM)
#   tolvana_qrencode_headers       libqrencode (LIBQRENCODE)
#   tolvana_sqlite_headers         SQLite (LIBSQLITE)
#   tolvana_qt_concurrent_headers  QtConcurrent::run, header code over QThreadPool
# TOLVANA_LIBSODIUM_SONAME, TOLVANA_LIBQRENCODE_SONAME and
# TOLVANA_LIBSQLITE_SONAME name the files the front ends open: the SONAMEs of
# the libraries pkg-config found. Tests that call a library themselves link
# it: PkgConfig::TOLVANA_SODIUM, PkgConfig::TOLVANA_QRENCODE, SQLite::SQLite3,
# Qt6::Concurrent.
include_guard(GLOBAL)
find_package(PkgConfig REQUIRED)
find_package(Qt6 REQUIRED COMPONENTS Core Concurrent)
find_program(TOLVANA_READELF readelf REQUIRED)

# The SONAME of the library `name` (e.g. "sodium") among the libraries the
# pkg-config module of `prefix` links, read from the real file it resolves to.
function(tolvana_pkg_soname out prefix name)
  set(library "")
  foreach(candidate IN LISTS ${prefix}_LINK_LIBRARIES)
    get_filename_component(file_name ${candidate} NAME)
    if(file_name MATCHES "^lib${name}\\.so")
      set(library ${candidate})
      break()
    endif()
  endforeach()
  if(NOT library)
    message(FATAL_ERROR "lib${name}: pkg-config names no shared library (${${prefix}_LINK_LIBRARIES})")
  endif()
  get_filename_component(real ${library} REALPATH)
  execute_process(COMMAND ${TOLVANA_READELF} -d ${real} OUTPUT_VARIABLE dynamic RESULT_VARIABLE status)
  if(status EQUAL 0 AND dynamic MATCHES "\\(SONAME\\)[^\n]*\\[([^\n]+)\\]")
    set(soname ${CMAKE_MATCH_1})
  else()
    # No dynamic section read: the file's name up to its major version.
    get_filename_component(real_name ${real} NAME)
    if(NOT real_name MATCHES "^(lib${name}\\.so\\.[0-9]+)")
      message(FATAL_ERROR "lib${name}: no SONAME in ${real}")
    endif()
    set(soname ${CMAKE_MATCH_1})
  endif()
  set(${out} ${soname} PARENT_SCOPE)
endfunction()

# An INTERFACE target `target` with the include paths and compile options of
# the pkg-config module of `prefix`, and none of its libraries.
function(tolvana_pkg_headers target prefix)
  add_library(${target} INTERFACE)
  target_include_directories(${target} SYSTEM INTERFACE ${${prefix}_INCLUDE_DIRS})
  target_compile_options(${target} INTERFACE ${${prefix}_CFLAGS_OTHER})
endfunction()

pkg_check_modules(TOLVANA_SODIUM REQUIRED IMPORTED_TARGET GLOBAL libsodium)
tolvana_pkg_soname(TOLVANA_LIBSODIUM_SONAME TOLVANA_SODIUM sodium)
tolvana_pkg_headers(tolvana_sodium_headers TOLVANA_SODIUM)

pkg_check_modules(TOLVANA_QRENCODE REQUIRED IMPORTED_TARGET GLOBAL libqrencode)
tolvana_pkg_soname(TOLVANA_LIBQRENCODE_SONAME TOLVANA_QRENCODE qrencode)
tolvana_pkg_headers(tolvana_qrencode_headers TOLVANA_QRENCODE)

pkg_check_modules(TOLVANA_SQLITE REQUIRED IMPORTED_TARGET GLOBAL sqlite3)
tolvana_pkg_soname(TOLVANA_LIBSQLITE_SONAME TOLVANA_SQLITE sqlite3)
tolvana_pkg_headers(tolvana_sqlite_headers TOLVANA_SQLITE)

add_library(tolvana_qt_concurrent_headers INTERFACE)
target_include_directories(tolvana_qt_concurrent_headers SYSTEM INTERFACE
  $<TARGET_PROPERTY:Qt6::Concurrent,INTERFACE_INCLUDE_DIRECTORIES>)
target_link_libraries(tolvana_qt_concurrent_headers INTERFACE Qt6::Core)
