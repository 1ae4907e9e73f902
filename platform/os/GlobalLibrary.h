#pragma once
// Libraries of the bundle folder that the program opens at their first use
// instead of at its start, with their symbols made global (RTLD_NOW |
// RTLD_GLOBAL): once one is open, code that looks a function up among the
// process's own symbols (dlsym(RTLD_DEFAULT, ...)) finds it, and a library
// opened later that needs it is bound to this copy. A file is opened at most
// once per process and stays open. Any thread.
#include <QString>

namespace GlobalLibrary {

// The address of `symbol`: from the libraries already loaded when one of them
// has it (a program that links the library itself), otherwise from
// `fileName` of the bundle folder, opened now. Null when neither has it, with
// `error` (when given) saying why: the file that cannot be opened, or the
// symbol that the opened file lacks.
void* symbol(const char* fileName, const char* symbol, QString* error = nullptr);

} // namespace GlobalLibrary
