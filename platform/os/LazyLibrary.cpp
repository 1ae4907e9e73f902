#include "LazyLibrary.h"

#include <QtGlobal>
#include <dlfcn.h>

void* LazyLibrary::function(const char* name)
{
    std::call_once(opened_, [this] {
        handle_ = dlopen(file_, RTLD_NOW | RTLD_LOCAL);
        if (!handle_)
            qFatal("cannot open %s: %s", file_, dlerror());
    });
    void* found = dlsym(handle_, name);
    if (!found)
        qFatal("%s has no function %s", file_, name);
    return found;
}
