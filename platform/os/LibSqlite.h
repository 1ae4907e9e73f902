#pragma once
// SQLite, opened at the first call of one of its functions
// (os/LazyLibrary.h): the first screen stores nothing.
//     LIBSQLITE(sqlite3_step)(statement)
// The library's variables are reached the same way, by their address:
//     *LIBSQLITE(sqlite3_temp_directory) = folder
#include "os/LazyLibrary.h"

namespace libsqlite {

// The address of SQLite's function or variable `name`, the library opened at
// the first call.
void* function(const char* name);

} // namespace libsqlite

#define LIBSQLITE(name) LAZY_LIBRARY_FUNCTION(libsqlite, name)
