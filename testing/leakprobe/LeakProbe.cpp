// Leaks one object of our own through a library whose leaks the
// LeakSanitizer suppressions name, and nothing else: an OpenSSL digest
// context, a GLib buffer, a GObject, an FFmpeg dictionary or a fontconfig
// pattern made here and never freed. Run under LeakSanitizer with the suite's
// suppressions, the leak must still be reported: a suppression that hides it
// hides our own leaks too.
#include "StaticInitLeak.h"
#include "WebLeakProbe.h"

#include <cstdio>
#include <cstring>
#include <fontconfig/fontconfig.h>
#include <glib-object.h>
#include <glib.h>
#include <openssl/evp.h>
extern "C" {
#include <libavutil/dict.h>
}

namespace {

// Kept in a volatile place until main returns, then forgotten: the leak is
// found at exit, not optimised away.
void* volatile held = nullptr;

// Each probe keeps a frame of its own, so that a whole stack names it, and
// says how to free what it made.
using Free = void (*)(void*);

[[gnu::noinline]] Free leakThroughLibcrypto()
{
    held = EVP_MD_CTX_new();
    return [](void* made) { EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(made)); };
}

[[gnu::noinline]] Free leakThroughGlib()
{
    held = g_malloc(48);
    return g_free;
}

[[gnu::noinline]] Free leakThroughGobject()
{
    held = g_object_new(G_TYPE_OBJECT, nullptr);
    return g_object_unref;
}

[[gnu::noinline]] Free leakThroughLibavutil()
{
    AVDictionary* options = nullptr;
    av_dict_set(&options, "probe", "ours", 0);
    held = options;
    return [](void* made) {
        auto* options = static_cast<AVDictionary*>(made);
        av_dict_free(&options);
    };
}

[[gnu::noinline]] Free leakThroughFontconfig()
{
    held = FcPatternCreate();
    return [](void* made) { FcPatternDestroy(static_cast<FcPattern*>(made)); };
}

} // namespace

// tolvana_leak_probe LIBRARY [free]: leaks one object through LIBRARY, or
// with "free" makes it and frees it again, which must leave no report. The
// web engine's ways into our code are web-WAY (WebLeakProbe.h); static-init
// leaves the block a static initializer made unreachable.
int main(int argc, char** argv)
{
    if (argc > 1 && std::strncmp(argv[1], "web-", 4) == 0)
        return runWebLeakProbe(argc, argv, argv[1], argc > 2 && std::strcmp(argv[2], "free") == 0);
    if (argc > 1 && std::strcmp(argv[1], "static-init") == 0) {
        forgetStaticInitializerBlock();
        return 0;
    }
    struct Probe {
        const char* library;
        Free (*leak)();
    };
    static constexpr Probe probes[] = {
        { "libcrypto", leakThroughLibcrypto },
        { "glib", leakThroughGlib },
        { "gobject", leakThroughGobject },
        { "libavutil", leakThroughLibavutil },
        { "fontconfig", leakThroughFontconfig },
    };
    const char* through = argc > 1 ? argv[1] : "";
    const bool free = argc > 2 && std::strcmp(argv[2], "free") == 0;
    for (const Probe& probe : probes) {
        if (std::strcmp(through, probe.library) == 0) {
            const Free release = probe.leak();
            if (free)
                release(held);
            held = nullptr;
            return 0;
        }
    }
    std::fprintf(stderr,
        "usage: %s libcrypto|glib|gobject|libavutil|fontconfig|web-WAY [free]\n"
        "       %s static-init\n",
        argv[0], argv[0]);
    return 2;
}
