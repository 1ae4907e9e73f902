// The main of every test program: a QApplication on the offscreen platform and a
// fresh TOLVANA_HOME for each test, with the process-wide stand-ins reset.
#include "TestPaths.h"
#include "os/Clock.h"
#include "os/Config.h"
#include "os/Keychain.h"
#include "os/LocalNotifications.h"
#include "os/Network.h"
#include "os/UserDefaults.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

namespace {
// The application owns the HTTP clients (their managers are its children),
// and a manager that goes with a request still open strands that request's
// half in the client's worker thread, freed by no one: let the open requests
// end while the event loop still runs (the fakes they went to are gone, so
// they fail at once), and abort what a bounded wait leaves, before the next
// test replaces a client or the program ends with them.
void endOpenRequests()
{
    const auto open = [] {
        QList<net::Reply*> replies;
        for (net::Reply* reply : qApp->findChildren<net::Reply*>())
            if (reply->isRunning())
                replies << reply;
        return replies;
    };
    QElapsedTimer waited;
    waited.start();
    while (!open().isEmpty() && waited.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    for (net::Reply* reply : open())
        reply->abort();
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The note that the preloaded outside log keeps (see testing/outsidelog): one
// line for each attempt of this program, or of a program it starts, to reach
// a host off loopback. Tests talk only to loopback, so a line fails the test
// that made it.
QString outsideLogPath()
{
    static const QString path = QDir::tempPath() + QStringLiteral("/tolvana-outside-%1.log").arg(getpid());
    return path;
}

// The compiled-in configuration names the operator's servers. A test that does
// not name its own servers must not reach them, whatever its screens fetch on
// their own (avatars, identicons, texts): every address under the operator's
// domain points at a loopback port where nothing listens, so such a request
// fails at once and on this machine.
void pointTheOperatorsServersAtLoopback(const QJsonObject& object, const QString& prefix)
{
    static const QString domain = QStringLiteral("tolvana.app");
    const auto operators
        = [](const QString& host) { return host == domain || host.endsWith(QLatin1Char('.') + domain); };
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QString key = prefix + it.key();
        if (it->isObject()) {
            pointTheOperatorsServersAtLoopback(it->toObject(), key + QLatin1Char('.'));
            continue;
        }
        const QString text = it->toString();
        const QUrl url(text);
        if ((url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
            && operators(url.host())) {
            QUrl local = url;
            local.setScheme(QStringLiteral("http"));
            local.setHost(QStringLiteral("127.0.0.1"));
            local.setPort(9);
            Config::instance().set(key, local.toString());
        } else if (key.endsWith(QLatin1String("host"), Qt::CaseInsensitive) && operators(text)) {
            Config::instance().set(key, QStringLiteral("127.0.0.1"));
        }
    }
}

void pointTheOperatorsServersAtLoopback()
{
    static const QJsonObject defaults = [] {
        QFile file(testpaths::inSource(QStringLiteral("platform/os/config-defaults.json")));
        file.open(QIODevice::ReadOnly);
        return QJsonDocument::fromJson(file.readAll()).object();
    }();
    pointTheOperatorsServersAtLoopback(defaults, QString());
}

class FreshHome : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override
    {
        QFile::remove(outsideLogPath());
        qputenv("TOLVANA_OUTSIDE_LOG", outsideLogPath().toUtf8());
        dir_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/tolvana-test-XXXXXX"));
        qputenv("TOLVANA_HOME", dir_->path().toUtf8());
        qunsetenv("TOLVANA_CONFIG");
        // Secrets in an owner-only file of the test's home: fast, and nothing
        // of the developer's own keyring is touched. The keyring's own tests
        // opt out of it.
        qputenv("TOLVANA_KEYCHAIN", "file");
        Clock::setCurrent(nullptr);
        Keychain::setStandard(nullptr);
        Config::instance().reload();
        pointTheOperatorsServersAtLoopback();
        LocalNotifications::instance().reset();
    }
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        QCoreApplication::processEvents();
        endOpenRequests();
        Clock::setCurrent(nullptr);
        dir_.reset();
        QFile note(outsideLogPath());
        if (note.open(QIODevice::ReadOnly)) {
            const QByteArray lines = note.readAll();
            if (!lines.isEmpty())
                ADD_FAILURE() << "the test reached for hosts off loopback:\n" << lines.toStdString();
            note.remove();
        }
    }

private:
    std::unique_ptr<QTemporaryDir> dir_;
};
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QByteArray runtime = QDir::tempPath().toUtf8() + "/tolvana-runtime-" + QByteArray::number(getuid());
        QDir().mkpath(QString::fromUtf8(runtime));
        QFile::setPermissions(
            QString::fromUtf8(runtime), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime);
    }
    // No test, and no program a test starts, reaches the developer's own
    // desktop session: its session bus is an address where nothing listens
    // (a test that needs a bus starts its own, harness/PrivateSessionBus.h).
    qputenv("DBUS_SESSION_BUS_ADDRESS",
        "unix:path=" + QDir::tempPath().toUtf8() + "/tolvana-no-session-bus-" + QByteArray::number(getpid()));
    // Qt WebEngine reads these when its first page is made; as root its
    // renderer starts only without the sandbox.
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
    if (qEnvironmentVariableIsEmpty("TOLVANA_BUNDLE"))
        qputenv("TOLVANA_BUNDLE", testpaths::inBuild(QStringLiteral("bin")).toUtf8());
    ::testing::InitGoogleTest(&argc, argv);
    // As in the program: the context the web engine shares is made at its
    // first page, not here.
    QApplication app(argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshHome);
    return RUN_ALL_TESTS();
}
