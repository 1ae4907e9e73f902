// Included first into the C++ files that call a stable sort or merge (the
// top CMakeLists.txt finds them). libstdc++ 12's stable sorts and merges call its own
// deprecated std::get_temporary_buffer, and clang reports that call, inside
// the system header, wherever one of them is instantiated. Warnings are
// turned off only for that header's own lines: a deprecated call in our
// code is still reported.
#pragma once
#if defined(__clang__) && __has_include(<bits/stl_tempbuf.h>)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wdeprecated-declarations"
#include <bits/stl_tempbuf.h>
#pragma clang diagnostic pop
#endif
