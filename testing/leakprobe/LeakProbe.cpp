// Leaks one object of our own through a library whose leaks the
// LeakSanitizer suppressions name, and nothing else: an OpenSSL digest
// context, a GLib buffer or an FFmpeg dictionary made here and never freed.
// Run under LeakSanitizer with the suite's suppressions, the leak
// must still be reported: a suppression that hides it hides our own leaks too.
#include <cstdio>
#include <cstring>
#include <glib.h>
#include <openssl/evp.h>
extern "C" {
#include <libavutil/dict.h>
}

namespace {

// Kept in a volatile place until main returns, then forgotten: the leak is
// found at exit, not optimised away.
void* volatile held = nullptr;

void leakThroughLibcrypto()
{
    held = EVP_MD_CTX_new();
}

void leakThroughGlib()
{
    held = g_malloc(48);
}

void leakThroughLibavutil()
{
    AVDictionary* options = nullptr;
    av_dict_set(&options, "probe", "ours", 0);
    held = options;
}

} // namespace

int main(int argc, char** argv)
{
    const char* through = argc > 1 ? argv[1] : "";
    if (std::strcmp(through, "libcrypto") == 0)
        leakThroughLibcrypto();
    else if (std::strcmp(through, "glib") == 0)
        leakThroughGlib();
    else if (std::strcmp(through, "libavutil") == 0)
        leakThroughLibavutil();
    else {
        std::fprintf(stderr, "usage: %s libcrypto|glib|libavutil\n", argv[0]);
        return 2;
    }
    held = nullptr;
    return 0;
}
