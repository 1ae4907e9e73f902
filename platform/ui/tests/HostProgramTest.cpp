#include "harness/TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace {

// Starts the host program offscreen in a normal start (no UI-testing
// service); false, with the output so far, when its window does not show.
testing::AssertionResult startUntilTheWindowShows(QProcess& process, QByteArray& output)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("TOLVANA_HOME"), testsupport::home());
    env.remove(QStringLiteral("TOLVANA_DRIVER_SOCKET"));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    QObject::connect(&process, &QProcess::readyRead, [&] { output += process.readAll(); });
    process.start(qEnvironmentVariable("TOLVANA_BUNDLE") + QStringLiteral("/Sparrowtalk4i"), {});
    if (!process.waitForStarted(10000))
        return testing::AssertionFailure() << "the program did not start";
    if (!testsupport::runUntil([&] { return output.contains("started, window 390x844"); }, 20000))
        return testing::AssertionFailure() << output.constData();
    return testing::AssertionSuccess();
}

bool isBuilt()
{
    return QFileInfo(qEnvironmentVariable("TOLVANA_BUNDLE") + QStringLiteral("/Sparrowtalk4i")).isExecutable();
}

} // namespace

TEST(HostProgram, StartsOffscreenAndExitsCleanlyOnSigterm)
{
    if (!isBuilt())
        GTEST_SKIP() << "the host program is not part of this build";
    QProcess process;
    QByteArray output;
    ASSERT_TRUE(startUntilTheWindowShows(process, output));

    process.terminate();
    ASSERT_TRUE(testsupport::runUntil([&] { return process.state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    output += process.readAll();
    EXPECT_TRUE(output.contains("exit 0")) << output.constData();
    EXPECT_FALSE(output.contains("[UI] driver")) << "nothing listens for a test driver in a normal start";
}

// The libraries of features the first screen does not show (sound and video,
// the live push, the web engine, the keyring, positioning and maps, reading
// QR codes, the voice codec, OpenSSL's cryptography, libsodium, QR symbols,
// the Touchgate plug-in, WebSockets, SQLite, the conference SDK and its
// bridge, the WalletConnect client and its link, Qt Network and the network
// backend) are opened when first used, not while the program starts; Qt
// Concurrent is not loaded at all, nor the UI-testing driver in a normal start.
TEST(HostProgram, ShowsItsFirstScreenWithoutTheLibrariesItDoesNotNeed)
{
    if (!isBuilt())
        GTEST_SKIP() << "the host program is not part of this build";
    QProcess process;
    QByteArray output;
    ASSERT_TRUE(startUntilTheWindowShows(process, output));

    QFile maps(QStringLiteral("/proc/%1/maps").arg(process.processId()));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    const QByteArray loaded = maps.readAll();
    EXPECT_TRUE(loaded.contains("libQt6Widgets")) << "the maps list the program's libraries";
    for (const char* library : { "libavformat", "libavcodec", "libswscale", "librtmp", "libtolvana_rtmp",
             "libhost_live_push", "libhost_video_frame", "libQt6WebEngineCore", "libQt6WebEngineWidgets",
             "libtolvana_web_view", "libsecret", "libgio", "libtolvana_keyring", "libQt6Positioning", "libtolvana_maps",
             "libtolvana_positioning", "libZXing", "libtolvana_qr_reader", "libopencore-amrnb", "libQt6Multimedia",
             "libtolvana_media_backend", "libpulse", "libsndfile", "libFLAC", "libvorbis", "libopus", "libmpg123",
             "libmp3lame", "libcrypto", "libsodium", "libqrencode", "libQt6Concurrent", "libTouchgate",
             "libQt6WebSockets", "libtolvana_websocket_backend", "libsqlite3", "libtolvana_conference",
             "libhost_conference_bridge", "libtolvana_walletconnect", "libAppWalletConnect", "libQt6Network",
             "libQCoro6Network", "libgssapi_krb5", "libproxy", "libtolvana_network_backend", "libtolvana_ui_driver" })
        EXPECT_FALSE(loaded.contains(library)) << library << " is loaded before the first screen shows";

    process.terminate();
    ASSERT_TRUE(testsupport::runUntil([&] { return process.state() == QProcess::NotRunning; }, 20000));
}
