// A library of the leak probe whose static initializer leaks one block: the
// loader runs it inside its _dl_init, which a leak suppression names (GLib's
// constructor leaves its quark table there, with no named frame of its own),
// so LeakSanitizer hides the leak whatever its stack. tolvana_static_init_check
// is what finds an allocation there.
#include "StaticInitLeak.h"

namespace {
void* volatile made = nullptr;
}

// Named outside the library too, so that the check's report names it.
[[gnu::noinline, gnu::visibility("default")]] bool leakInStaticInitializer()
{
    made = new char[48];
    return true;
}

namespace {
[[maybe_unused]] const bool leaked = leakInStaticInitializer();
} // namespace

void forgetStaticInitializerBlock()
{
    made = nullptr;
}
