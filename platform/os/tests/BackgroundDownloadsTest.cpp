// The background downloader's rules apart from the network: the names it
// gives files, kept inside their folder, and the addresses it refuses.
#include "os/BackgroundDownloads.h"

#include "os/Paths.h"

#include <gtest/gtest.h>

TEST(BackgroundDownloads, NamesFilesAfterTheAddressKeptInsideTheirFolder)
{
    struct Case {
        const char* url;
        const char* name;
    };
    for (const Case& c : std::initializer_list<Case> {
             { "https://a.example/img/cat.png?size=2", "cat.png" },
             { "https://a.example/img/caf%C3%A9%20menu.pdf", "café menu.pdf" },
             { "https://a.example/folder/", "download" },
             { "https://a.example", "download" },
             { "https://a.example/..", "download" },
             { "https://a.example/x/..%2F..%2Fetc%2Fpasswd", "etcpasswd" },
             { "https://a.example/%2E%2E%5Cboot.ini", "boot.ini" },
             { "https://a.example/.hidden", "hidden" },
             { "data:image/png;base64,iVBORw0KGgo/AAAA", "download" },
         })
        EXPECT_EQ(BackgroundDownloads::fileNameOf(QUrl(c.url), QStringLiteral("download")), QString::fromUtf8(c.name))
            << c.url;

    QString why;
    for (const char* refused : { "file:///etc/passwd", "ftp://a.example/x", "blob:https://a.example/1" })
        EXPECT_FALSE(BackgroundDownloads::instance().enqueue(QUrl(refused), Paths::temporary(), "x", {}, {}, &why))
            << refused;
    EXPECT_FALSE(why.isEmpty());
}
