#include "LibSqlite.h"

namespace libsqlite {

void* function(const char* name)
{
    // TOLVANA_LIBSQLITE_SONAME: the SONAME of the library the build found.
    static LazyLibrary library(TOLVANA_LIBSQLITE_SONAME);
    return library.function(name);
}

} // namespace libsqlite
