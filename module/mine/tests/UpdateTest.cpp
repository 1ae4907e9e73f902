#include "FakeUpdateServer.h"
#include "MineScreen.h"
#include "mine/UpdateCheck.h"
#include "mine/UpdateFlow.h"
#include "os/Config.h"
#include "os/Network.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QPointer>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

using mine::UpdateCheck;
using minetest::kMine;
using minetest::MineScreen;

TEST(UpdateCheck, ReadsTheHostsReplyByItsRules)
{
    const UpdateCheck bare = UpdateCheck::read({});
    EXPECT_EQ(bare.outcome, UpdateCheck::Outcome::failed) << "no status";
    EXPECT_EQ(bare.installedLabel(), "v? (0)");

    const UpdateCheck other = UpdateCheck::read({ { "status", "maybe" }, { "message", "ignored" } });
    EXPECT_EQ(other.outcome, UpdateCheck::Outcome::failed);
    EXPECT_EQ(other.message, "") << "a message counts only with check_failed";

    const UpdateCheck fallback = UpdateCheck::read({ { "status", "already_latest" }, { "localName", "1.0" },
        { "localCode", "12" }, { "serverName", "0" }, { "serverCode", 0 } });
    EXPECT_EQ(fallback.outcome, UpdateCheck::Outcome::alreadyLatest);
    EXPECT_EQ(fallback.installedLabel(), "v1.0 (12)");
    EXPECT_EQ(fallback.newestLabel(), "v1.0 (12)")
        << "serverName \"0\" and serverCode 0 fall back to the installed ones";

    struct Case {
        QVariant value;
        qint64 read;
    } integers[] = { { QVariant(), 0 }, { 12, 12 }, { qlonglong(5000000000LL), 5000000000LL }, { "12", 12 },
        { "1.0", 0 }, { 1.5, 0 }, { "x", 0 } };
    for (const Case& c : integers)
        EXPECT_EQ(UpdateCheck::readInteger(c.value), c.read) << c.value.toString().toStdString();

    EXPECT_EQ(UpdateCheck::read({ { "status", "not_implemented" } }).outcome, UpdateCheck::Outcome::notImplemented);
    const UpdateCheck need = UpdateCheck::read({ { "status", "need_update" }, { "serverName", "2.0" },
        { "serverCode", 20 }, { "fileSize", "2048" }, { "updateUrl", "http://u" }, { "sha256", " ABC " } });
    EXPECT_EQ(need.outcome, UpdateCheck::Outcome::needUpdate);
    EXPECT_EQ(need.newestLabel(), "v2.0 (20)");
    EXPECT_EQ(need.fileSize, 2048);
    EXPECT_EQ(need.sha256, "abc");

    const struct {
        qint64 bytes;
        const char* text;
    } sizes[] = { { 0, "0 B" }, { -3, "0 B" }, { 512, "512 B" }, { 1536, "1.5 KB" }, { 5 * 1024 * 1024, "5.0 MB" },
        { 5000LL * 1024 * 1024 * 1024, "5000.0 GB" } };
    for (const auto& s : sizes)
        EXPECT_EQ(UpdateCheck::formatFileSize(s.bytes), s.text) << s.bytes;
}

namespace {

// The mine screen with a host that answers "checkForUpdate" from the update
// server's version file, as a host with an update service would.
struct UpdateScreen : MineScreen {
    fakehttp::HttpServer updateHttp;
    fakeupdate::FakeUpdateServer updates { updateHttp };
    net::AccessManager hostNetwork;
    QVariantMap installed { { "localName", "1.0.0" }, { "localCode", 100 } };
    // What the host's answer says beside the version file: whether it gives
    // the checksum, and another address or size of the package.
    bool announceDigest = true;
    QString packageUrl;
    std::optional<qint64> announcedSize;

    UpdateScreen()
    {
        EXPECT_TRUE(updateHttp.listen());
        updates.publish(QStringLiteral("1.1.0"), 110, 300 * 1024, QStringLiteral("修复若干问题"));
        host.serve(kMine, QStringLiteral("checkForUpdate"), [this](const QVariant&, veneer::MethodReply reply) {
            net::Reply* fetched = hostNetwork.get(net::Request(QUrl(updates.versionUrl())));
            QObject::connect(fetched, &net::Reply::finished, &hostNetwork, [this, fetched, reply] {
                fetched->deleteLater();
                const QJsonObject file = QJsonDocument::fromJson(fetched->readAll()).object();
                QVariantMap answer = installed;
                const bool newer = file.value("versionCode").toInt() > installed.value("localCode").toInt();
                answer.insert("status", newer ? "need_update" : "already_latest");
                answer.insert("serverName", file.value("versionName").toString());
                answer.insert("serverCode", file.value("versionCode").toInt());
                answer.insert("description", file.value("description").toString());
                answer.insert("updateUrl", packageUrl.isEmpty() ? file.value("url").toString() : packageUrl);
                answer.insert("fileSize", announcedSize.value_or(qlonglong(file.value("fileSize").toDouble())));
                if (announceDigest)
                    answer.insert("sha256", file.value("sha256").toString());
                reply.success(answer);
            });
        });
        host.serveValue(kMine, QStringLiteral("installDownloadedApk"), QVariant());
    }
    mine::UpdateFlow* flow() const { return home->updates(); }
    bool downloadEnded() const { return !flow()->isDownloading(); }
    // Taps the update row and 立即更新 in the dialog that follows.
    void tapUpdateNow()
    {
        MineScreen::tap(find<QWidget>("mine.updateRow"));
        ASSERT_TRUE(until([&] { return find<QPushButton>("update.now") != nullptr; }));
        EXPECT_EQ(text("update.installed"), "v1.0.0 (100)");
        EXPECT_EQ(text("update.newest"), "v1.1.0 (110)");
        EXPECT_EQ(text("update.description"), "修复若干问题");
        find<QPushButton>("update.now")->click();
        ASSERT_TRUE(until([&] { return find<QWidget>("update.progress") != nullptr; }));
    }
    void startDownload()
    {
        tapUpdateNow();
        ASSERT_TRUE(until([&] { return downloadEnded(); }, 3000));
    }
    QString downloadFailed()
    {
        return inEngine([] { return shell::S().downloadFailed(); });
    }
    QString mineText(const char* key)
    {
        return inEngine([key] { return shell::S().text(QStringLiteral("mine.") + QLatin1String(key)); });
    }
};

// Points the temporary folder at a folder of this test's own while it lives,
// so that what a download leaves there is this test's alone.
struct OwnTempFolder {
    QString path = QDir(testsupport::home()).filePath(QStringLiteral("tmp"));
    QByteArray old = qgetenv("TMPDIR");
    OwnTempFolder()
    {
        QDir().mkpath(path);
        qputenv("TMPDIR", path.toLocal8Bit());
    }
    ~OwnTempFolder() { qputenv("TMPDIR", old); }
    QStringList packages() const { return QDir(path).entryList({ QStringLiteral("update_110_*.apk") }, QDir::Files); }
};

} // namespace

TEST(UpdateFlow, DownloadsAVerifiedPackageAndHandsItToTheHost)
{
    const OwnTempFolder temp;
    ASSERT_EQ(QDir::tempPath(), temp.path);
    testsupport::VirtualTime time;
    UpdateScreen s;
    s.open();
    // Files another download left in the temporary folder under the names
    // of the coming milliseconds are neither opened over nor used.
    QStringList others;
    const qint64 now = time.clock().nowMs();
    for (qint64 ms = now; ms < now + 60; ++ms) {
        QFile other(QDir::tempPath() + QStringLiteral("/update_110_%1.apk").arg(ms));
        if (other.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            other.write("another download");
            others << other.fileName();
        }
    }
    s.startDownload();
    for (const QString& name : others) {
        QFile other(name);
        EXPECT_TRUE(other.open(QIODevice::ReadOnly) && other.readAll() == "another download") << name.toStdString();
        other.remove();
    }
    EXPECT_TRUE(s.flow()->downloadComplete()) << s.flow()->downloadStatus().toStdString();
    EXPECT_EQ(s.text("update.status"), s.inEngine([] { return shell::S().downloadReadyToInstall(); }));
    EXPECT_EQ(s.find<QPushButton>("update.action")->text(), s.inEngine([] { return shell::S().installNow(); }));
    const QString path = s.flow()->downloadedFilePath().value_or(QString());
    EXPECT_EQ(others.size(), 60);
    EXPECT_EQ(path, QDir::tempPath() + QStringLiteral("/update_110_%1.apk").arg(now + 60)) << "the first free name";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), s.updates.package());
    EXPECT_EQ(s.updateHttp.requests().last().header("user-agent"), "Tolvana-Veneer-Update");
    EXPECT_TRUE(s.until([&] {
        return s.find<QWidget>("update.bar")->width() == s.find<QWidget>("update.track")->width();
    })) << "the bar moves on to full";
    testsupport::screenshot(&s.window, QStringLiteral("mine-update-ready"));

    s.find<QPushButton>("update.action")->click();
    ASSERT_TRUE(s.until([&] { return s.count("installDownloadedApk") == 1; }));
    EXPECT_EQ(s.host.calls(kMine).last().arguments.toMap().value("filePath").toString(), path);
    EXPECT_TRUE(QFile::exists(path)) << "the host installs it; the app never opens it";
    QFile::remove(path);

    // With the package gone the host fetches it itself, held to the same checksum.
    s.host.serveValue(kMine, QStringLiteral("doAppUpdate"), QVariant());
    s.inEngine([&] { s.flow()->installDownloadedFile(); });
    ASSERT_TRUE(s.until([&] { return s.count("doAppUpdate") == 1; }));
    const QVariantMap asked = s.host.calls(kMine).last().arguments.toMap();
    EXPECT_EQ(asked.value("sha256").toString(),
        QString::fromLatin1(QCryptographicHash::hash(s.updates.package(), QCryptographicHash::Sha256).toHex()));
    EXPECT_FALSE(asked.value("url").toString().isEmpty());
}

TEST(UpdateFlow, RefusesATamperedOrShortPackage)
{
    UpdateScreen s;
    s.open();
    s.updates.setTampered(true);
    s.startDownload();
    EXPECT_FALSE(s.flow()->downloadComplete());
    EXPECT_TRUE(s.flow()->downloadStatus().startsWith(s.inEngine([] { return shell::S().downloadFailed(); })))
        << s.flow()->downloadStatus().toStdString();
    ASSERT_TRUE(s.flow()->downloadedFilePath().has_value());
    EXPECT_FALSE(QFile::exists(*s.flow()->downloadedFilePath())) << "the tampered file is deleted";
    EXPECT_EQ(s.find<QPushButton>("update.action")->text(), s.inEngine([] { return shell::S().cancelDownload(); }));
    s.find<QPushButton>("update.action")->click();
    ASSERT_TRUE(s.until([&] { return s.root->overlayCount() == 0; }));
    EXPECT_EQ(s.flow()->downloadStatus(), s.inEngine([] { return shell::S().downloadCancelled(); }));
    EXPECT_EQ(s.count("installDownloadedApk"), 0);

    s.updates.setTampered(false);
    s.updates.cutPackageAt(100 * 1024);
    s.startDownload();
    EXPECT_EQ(s.flow()->downloadStatus(), s.inEngine([] { return shell::S().downloadIncompleteRetry(); }));
    EXPECT_FALSE(QFile::exists(*s.flow()->downloadedFilePath()));
}

TEST(UpdateFlow, ShowsWhatTheHostAnswers)
{
    const struct {
        const char* what;
        std::function<void(veneer::MethodReply)> answer;
        const char* dialog;
        QString message; // empty: the default failure text
    } cases[] = {
        { "phone host", [](veneer::MethodReply r) { r.success(QVariantMap { { "status", "not_implemented" } }); },
            "update.alert", QStringLiteral("@notImplemented") },
        { "check failed",
            [](veneer::MethodReply r) {
                r.success(QVariantMap { { "status", "check_failed" }, { "message", "服务器维护" } });
            },
            "update.alert", QStringLiteral("服务器维护") },
        { "check failed, no message",
            [](veneer::MethodReply r) { r.success(QVariantMap { { "status", "check_failed" } }); }, "update.alert",
            {} },
        { "host error", [](veneer::MethodReply r) { r.error("UPDATE", "版本服务不可用"); }, "update.alert",
            QStringLiteral("版本服务不可用") },
        { "no handler", [](veneer::MethodReply r) { r.notImplemented(); }, "update.alert", {} },
        { "not a map", [](veneer::MethodReply r) { r.success(QStringLiteral("need_update")); }, "update.alert", {} },
        { "latest",
            [](veneer::MethodReply r) {
                r.success(QVariantMap { { "status", "already_latest" }, { "localName", "1.0" }, { "localCode", 3 } });
            },
            "update.latest", {} },
    };
    for (const auto& c : cases) {
        MineScreen s;
        s.host.serve(kMine, QStringLiteral("checkForUpdate"),
            [&c](const QVariant&, veneer::MethodReply reply) { c.answer(reply); });
        s.open();
        MineScreen::tap(s.find<QWidget>("mine.updateRow"));
        ASSERT_TRUE(s.until([&] { return s.find<QWidget>(c.dialog) != nullptr; })) << c.what;
        EXPECT_EQ(s.find<QWidget>("update.checking"), nullptr) << c.what << ": the checking dialog has closed";
        if (QString(c.dialog) == "update.alert") {
            const QString expected = c.message.isEmpty() ? s.inEngine([] { return shell::S().checkUpdateFailed(); })
                : c.message == QLatin1String("@notImplemented")
                ? s.inEngine([] { return shell::S().checkUpdateNotImplemented(); })
                : c.message;
            EXPECT_EQ(s.text("update.message"), expected) << c.what;
        } else
            EXPECT_EQ(s.text("update.newest"), "v1.0 (3)") << c.what;
        // The alerts (titled as the check) close on a tap outside; the
        // already-latest dialog only by its button.
        const bool alert = QString(c.dialog) == "update.alert";
        if (alert)
            EXPECT_EQ(s.text("update.title"), s.inEngine([] { return shell::S().checkUpdate(); })) << c.what;
        QWidget* dialog = s.find<QWidget>(c.dialog);
        MineScreen::tapAt(dialog->parentWidget(), QPointF(4, 4));
        testsupport::drainEvents();
        if (alert) {
            EXPECT_TRUE(s.until([&] { return s.root->overlayCount() == 0; })) << c.what << ": a tap outside closes it";
            continue;
        }
        EXPECT_EQ(s.root->overlayCount(), 1) << c.what << ": a tap outside leaves it";
        s.find<QPushButton>("update.confirm")->click();
        EXPECT_TRUE(s.until([&] { return s.root->overlayCount() == 0; })) << c.what;
    }
}

TEST(UpdateFlow, ClosingTheMineScreenStopsTheDownload)
{
    const OwnTempFolder temp;
    ASSERT_EQ(QDir::tempPath(), temp.path);
    UpdateScreen s;
    s.updateHttp.setFailure(s.updates.packagePath(), fakehttp::Failure::Stall);
    s.open();
    MineScreen::tap(s.find<QWidget>("mine.updateRow"));
    ASSERT_TRUE(s.until([&] { return s.find<QPushButton>("update.now") != nullptr; }));
    s.find<QPushButton>("update.now")->click();
    ASSERT_TRUE(s.until([&] { return s.updateHttp.requestCount(s.updates.packagePath()) == 1; }, 2000));
    EXPECT_TRUE(s.flow()->isDownloading());
    const QStringList before = temp.packages();
    ASSERT_EQ(before.size(), 1);
    s.root->popToHome();
    s.until([] { return false; }, 20);
    EXPECT_EQ(s.root->depth(), 1) << "the mine screen has gone without a crash";
    for (const QString& name : before)
        EXPECT_FALSE(temp.packages().contains(name))
            << "the part-downloaded package is removed: " << name.toStdString();
}

// A second 立即更新 while the package is coming only shows the running
// download again, and 取消下载 removes what came so far.
TEST(UpdateFlow, ASecondUpdateNowShowsTheRunningDownloadAndCancelRemovesIt)
{
    const OwnTempFolder temp;
    ASSERT_EQ(QDir::tempPath(), temp.path);
    UpdateScreen s;
    s.updateHttp.setFailure(s.updates.packagePath(), fakehttp::Failure::Stall);
    s.open();
    s.tapUpdateNow();
    ASSERT_TRUE(s.until([&] { return s.updateHttp.requestCount(s.updates.packagePath()) == 1; }, 2000));
    ASSERT_EQ(temp.packages().size(), 1);

    // Away from the dialog and back by 立即更新: the same download, shown again.
    ASSERT_TRUE(s.root->maybePop());
    ASSERT_TRUE(s.until([&] { return s.root->overlayCount() == 0; }));
    EXPECT_TRUE(s.flow()->isDownloading());
    s.tapUpdateNow();
    ASSERT_NE(s.find<QPushButton>("update.action"), nullptr) << "the progress dialog again";
    EXPECT_EQ(s.find<QPushButton>("update.action")->text(), s.inEngine([] { return shell::S().cancelDownload(); }));
    testsupport::drainEvents();
    EXPECT_EQ(s.updateHttp.requestCount(s.updates.packagePath()), 1) << "no second download";
    EXPECT_EQ(temp.packages().size(), 1);

    s.find<QPushButton>("update.action")->click();
    ASSERT_TRUE(s.until([&] { return s.root->overlayCount() == 0; }));
    EXPECT_EQ(s.flow()->downloadStatus(), s.inEngine([] { return shell::S().downloadCancelled(); }));
    EXPECT_FALSE(s.flow()->isDownloading());
    EXPECT_TRUE(temp.packages().isEmpty()) << "the part that came is removed";
    s.updateHttp.closeStalled();
}

// The size test keeps only a package of at least 90 % of the announced
// size: one just below is incomplete, one just above goes on to the checksum
// (which a cut package then fails).
TEST(UpdateFlow, APackageBelowNinetyPerCentOfItsSizeIsIncomplete)
{
    const qsizetype size = 300 * 1024;
    for (const auto& [fraction, incomplete] : { std::pair { 0.89, true }, { 0.91, false } }) {
        UpdateScreen s;
        s.open();
        s.updates.cutPackageAt(qsizetype(size * fraction));
        s.startDownload();
        EXPECT_FALSE(s.flow()->downloadComplete()) << fraction;
        EXPECT_EQ(s.flow()->downloadStatus(),
            incomplete ? s.inEngine([] { return shell::S().downloadIncompleteRetry(); })
                       : s.downloadFailed() + QStringLiteral(": ") + s.mineText("update.digestMismatch"))
            << fraction;
    }
}

// The host's answer need not give a checksum. Then only a package that came
// over https from the configured update server is installed; one over plain
// http is refused, saying why, and never handed to the host.
TEST(UpdateFlow, APackageWithoutAChecksumIsTakenOnlyOverHttpsFromTheUpdateServer)
{
    const QString configured = Config::instance().string(QStringLiteral("update.versionUrl"));
    {
        UpdateScreen s;
        s.announceDigest = false;
        Config::instance().set(QStringLiteral("update.versionUrl"), s.updates.versionUrl());
        s.open();
        s.startDownload();
        EXPECT_FALSE(s.flow()->downloadComplete());
        EXPECT_EQ(
            s.flow()->downloadStatus(), s.downloadFailed() + QStringLiteral(": ") + s.mineText("update.unverifiable"));
        EXPECT_EQ(s.text("update.status"), s.flow()->downloadStatus());
        testsupport::screenshot(&s.window, QStringLiteral("mine-update-unverifiable"));
        ASSERT_TRUE(s.flow()->downloadedFilePath().has_value());
        EXPECT_FALSE(QFile::exists(*s.flow()->downloadedFilePath()));
        // Nor does the host fetch it in the app's place.
        s.host.serveValue(kMine, QStringLiteral("doAppUpdate"), QVariant());
        s.inEngine([&] { s.flow()->installDownloadedFile(); });
        EXPECT_TRUE(
            s.until([&] { return s.toastText() == s.inEngine([] { return shell::S().installFailedRetry(); }); }));
        EXPECT_EQ(s.count("doAppUpdate"), 0);
        EXPECT_EQ(s.count("installDownloadedApk"), 0);
    }
    {
        // Over https from the update server: the host fetches what the app
        // could not (nothing answers https here).
        UpdateScreen s;
        s.announceDigest = false;
        QTcpServer gone;
        ASSERT_TRUE(gone.listen(QHostAddress::LocalHost));
        const quint16 port = gone.serverPort();
        gone.close();
        s.packageUrl = QStringLiteral("https://127.0.0.1:%1/packages/update-110.apk").arg(port);
        Config::instance().set(QStringLiteral("update.versionUrl"), s.updates.versionUrl());
        s.open();
        s.startDownload();
        EXPECT_FALSE(s.flow()->downloadComplete());
        s.host.serveValue(kMine, QStringLiteral("doAppUpdate"), QVariant());
        s.inEngine([&] { s.flow()->installDownloadedFile(); });
        ASSERT_TRUE(s.until([&] { return s.count("doAppUpdate") == 1; }));
        EXPECT_EQ(s.host.calls(kMine).last().arguments.toMap().value("url").toString(), s.packageUrl);
    }
    Config::instance().set(QStringLiteral("update.versionUrl"), configured);
}

TEST(UpdateCheck, APackageWithoutAChecksumIsTrustedOnlyOverHttpsFromTheUpdateHost)
{
    const QUrl update(QStringLiteral("https://updates.example.org/version.json"));
    const struct {
        const char* asked;
        const char* answered;
        bool trusted;
    } cases[] = {
        { "https://updates.example.org/p/1.apk", "https://updates.example.org/p/1.apk", true },
        { "https://UPDATES.example.org/p/1.apk", "https://updates.example.org/p/1.apk", true },
        { "http://updates.example.org/p/1.apk", "http://updates.example.org/p/1.apk", false },
        { "https://mirror.example.org/p/1.apk", "https://mirror.example.org/p/1.apk", false },
        { "https://updates.example.org/p/1.apk", "https://elsewhere.example.net/1.apk", false },
        { "https://updates.example.org/p/1.apk", "http://updates.example.org/p/1.apk", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(UpdateCheck::trustedWithoutDigest(QUrl(c.asked), QUrl(c.answered), update), c.trusted)
            << c.asked << " -> " << c.answered;
    EXPECT_FALSE(UpdateCheck::trustedWithoutDigest(
        QUrl("https://updates.example.org/p/1.apk"), QUrl("https://updates.example.org/p/1.apk"), QUrl()))
        << "no update server configured";
}

// The progress line while the package comes: the server's total when it
// gives one, else the announced size, as a per cent with one decimal; with
// neither, the bytes so far and an empty bar.
TEST(UpdateFlow, TheProgressFollowsTheServersTotalElseTheAnnouncedSizeElseTheBytes)
{
    const struct {
        const char* what;
        std::optional<int> contentLength; // none: the server tells no total
        qint64 announced;
        int first; // bytes sent before the server waits
        const char* shown; // after "下载中 "
        double progress;
    } cases[] = {
        { "the server's total", 3000, 6000, 1000, "33.3%", 1000.0 / 3000 },
        { "the announced size", std::nullopt, 4000, 1000, "25.0%", 0.25 },
        { "no size at all", std::nullopt, 0, 1536, "1.5 KB", 0 },
    };
    for (const auto& c : cases) {
        const OwnTempFolder temp;
        QTcpServer server;
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
        QList<QTcpSocket*> open;
        QObject::connect(&server, &QTcpServer::newConnection, &server, [&] {
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                open << socket;
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, &c] {
                    if (!socket->readAll().contains("\r\n\r\n"))
                        return;
                    QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n";
                    head += c.contentLength ? "Content-Length: " + QByteArray::number(*c.contentLength) + "\r\n"
                                            : QByteArray("Connection: close\r\n");
                    // The network stack reports progress at most every 100 ms from the
                    // request's start: the first bytes come later than that.
                    QTimer::singleShot(200, socket, [socket, head, &c] {
                        socket->write(head + "\r\n" + QByteArray(c.first, 'x'));
                        socket->flush();
                    });
                });
            }
        });
        UpdateScreen s;
        s.packageUrl = QStringLiteral("http://127.0.0.1:%1/package.apk").arg(server.serverPort());
        s.announcedSize = c.announced;
        s.announceDigest = false;
        s.open();
        s.tapUpdateNow();
        const QString expected
            = s.inEngine([] { return shell::S().downloading(); }) + QLatin1Char(' ') + QLatin1String(c.shown);
        EXPECT_TRUE(s.until([&] { return s.text("update.status") == expected; }, 3000))
            << c.what << ": " << s.text("update.status").toStdString();
        EXPECT_NEAR(s.flow()->downloadProgress(), c.progress, 1e-9) << c.what;
        const int track = s.find<QWidget>("update.track")->width();
        EXPECT_TRUE(s.until([&] { return s.find<QWidget>("update.bar")->width() == int(track * c.progress); }))
            << c.what << ": bar " << s.find<QWidget>("update.bar")->width() << " of " << track;
        s.find<QPushButton>("update.action")->click();
        ASSERT_TRUE(s.until([&] { return s.root->overlayCount() == 0; })) << c.what;
        EXPECT_FALSE(s.flow()->isDownloading()) << c.what;
        for (QTcpSocket* socket : open)
            socket->abort();
    }
}

// The receive time-out, in the screen's virtual time: a download that gets nothing for ten
// minutes (no answer at all, or nothing more of the package) fails in the
// progress dialog, saying so, and removes what came; every part of the
// package that comes starts the wait anew, and a millisecond short of ten
// minutes the download goes on.
TEST(UpdateFlow, ADownloadThatReceivesNothingForTenMinutesFails)
{
    constexpr qint64 quietMs = 600 * 1000;
    const struct {
        const char* what;
        int parts; // parts of the package the server sends, each after a wait
    } cases[] = { { "no answer at all", 0 }, { "quiet after some of the package", 2 } };
    for (const auto& c : cases) {
        const OwnTempFolder temp;
        QTcpServer server;
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
        QPointer<QTcpSocket> download;
        bool asked = false;
        QObject::connect(&server, &QTcpServer::newConnection, &server, [&] {
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                download = socket;
                QObject::connect(socket, &QTcpSocket::readyRead, socket,
                    [socket, &asked] { asked = asked || socket->readAll().contains("\r\n\r\n"); });
            }
        });
        UpdateScreen s;
        s.packageUrl = QStringLiteral("http://127.0.0.1:%1/package.apk").arg(server.serverPort());
        s.announcedSize = 100 * 1000;
        s.open();
        s.tapUpdateNow();
        // From here on the screen's clock moves only where the test moves it
        // (the waits below are on real time).
        ASSERT_TRUE(testsupport::runUntil([&] { return asked; })) << c.what;
        ASSERT_EQ(temp.packages().size(), 1) << c.what;
        const QString package = QDir(temp.path).filePath(temp.packages().first());
        const QString failed = s.downloadFailed();

        for (int part = 0;; ++part) {
            s.time.clock().advance(quietMs - 1);
            testsupport::drainEvents();
            EXPECT_TRUE(s.flow()->isDownloading()) << c.what << ", after part " << part;
            EXPECT_FALSE(s.text("update.status").startsWith(failed))
                << c.what << ", after part " << part << ": " << s.text("update.status").toStdString();
            if (part == c.parts)
                break;
            download->write((part == 0 ? QByteArray("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
                                                    "Content-Length: 100000\r\n\r\n")
                                       : QByteArray())
                + QByteArray(1000, 'x'));
            download->flush();
            ASSERT_TRUE(testsupport::runUntil([&] { return QFileInfo(package).size() == (part + 1) * 1000; }))
                << c.what << ": part " << part << " written";
        }
        s.time.clock().advance(1);
        ASSERT_TRUE(testsupport::runUntil([&] { return s.downloadEnded(); })) << c.what;
        EXPECT_FALSE(s.flow()->downloadComplete()) << c.what;
        EXPECT_EQ(s.text("update.status"), failed + QStringLiteral(": ") + s.mineText("update.timedOut")) << c.what;
        ASSERT_NE(s.find<QPushButton>("update.action"), nullptr) << c.what << ": the dialog stays open";
        EXPECT_EQ(s.find<QPushButton>("update.action")->text(), s.inEngine([] { return shell::S().cancelDownload(); }))
            << c.what;
        EXPECT_TRUE(temp.packages().isEmpty()) << c.what << ": what came is removed";
        if (c.parts > 0)
            testsupport::screenshot(&s.window, QStringLiteral("mine-update-timed-out"));
        if (download)
            download->abort();
    }
}
