// The module shell. Its entry points come with the shell's root apps; until
// then the library exports nothing and an engine run at any entry point
// reports that it did not start.
#include "shell/ModuleShell.h"
