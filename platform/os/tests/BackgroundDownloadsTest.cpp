// The background downloader's rules: the names it gives files, kept inside
// their folder, the addresses it refuses, and what a page's session carries.
#include "os/BackgroundDownloads.h"

#include "harness/TestSupport.h"
#include "httpfake/HttpServer.h"
#include "os/Paths.h"

#include <QFile>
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

// A download carrying a page's session over a loopback server: its cookies
// go only where they belong, and a sign-in the server refuses is not given
// again (the download fails rather than asking for ever).
TEST(BackgroundDownloads, ASessionsCookiesGoWhereTheyBelongAndItsSignInIsGivenOnce)
{
    fakehttp::HttpServer server;
    server.route("GET", "/kept/file.bin", [](const fakehttp::Request& r) {
        return r.header("cookie").contains("kept=1") ? fakehttp::Response::make(200, "kept", "application/octet-stream")
                                                     : fakehttp::Response::text("", 403);
    });
    server.route("GET", "/locked/file.bin", [](const fakehttp::Request& r) {
        if (r.header("authorization") == "Basic " + QByteArray("ada:right").toBase64())
            return fakehttp::Response::make(200, "locked", "application/octet-stream");
        fakehttp::Response refused = fakehttp::Response::text("", 401);
        refused.headers << qMakePair(QByteArray("WWW-Authenticate"), QByteArray("Basic realm=\"door\""));
        return refused;
    });
    ASSERT_TRUE(server.listen(0));
    net::Cookie kept;
    kept.name = "kept";
    kept.value = "1";
    kept.domain = QStringLiteral("127.0.0.1");
    kept.path = QStringLiteral("/kept");
    struct Case {
        const char* path;
        const char* password; // the session's answer for realm "door"
        bool arrives;
    };
    const QList<Case> cases = {
        { "/kept/file.bin", nullptr, true },
        { "/locked/file.bin", "right", true },
        { "/locked/file.bin", "wrong", false },
        { "/locked/file.bin", nullptr, false },
    };
    const QString folder = Paths::temporary();
    for (const Case& c : cases) {
        BackgroundDownloads::Session session;
        session.cookies = { kept };
        QStringList asked;
        const char* password = c.password;
        session.signIn
            = [&asked, password](const QUrl& url, const QString& realm) -> std::optional<std::pair<QString, QString>> {
            asked << url.path() + QLatin1Char(' ') + realm;
            if (!password)
                return std::nullopt;
            return std::pair { QStringLiteral("ada"), QString::fromLatin1(password) };
        };
        std::optional<BackgroundDownloads::Result> result;
        ASSERT_TRUE(BackgroundDownloads::instance().enqueue(
            QUrl(server.baseUrl() + c.path), folder, QStringLiteral("file.bin"), {},
            [&result](const BackgroundDownloads::Result& r) { result = r; }, nullptr, session));
        ASSERT_TRUE(testsupport::runUntil([&] { return result.has_value(); }, 20000)) << c.path;
        EXPECT_EQ(result->ok, c.arrives) << c.path << " " << (c.password ? c.password : "-");
        if (result->ok)
            QFile::remove(result->path);
        const bool locked = QByteArray(c.path).startsWith("/locked");
        EXPECT_EQ(asked, locked ? QStringList { "/locked/file.bin door" } : QStringList()) << "asked once";
    }
    // The cookie of /kept went nowhere else.
    for (const fakehttp::Request& r : server.requests())
        if (r.path.startsWith("/locked"))
            EXPECT_TRUE(r.header("cookie").isEmpty());
}
