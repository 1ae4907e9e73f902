// The IM link over TLS: the server's certificate must chain to a trusted CA and
// name the configured host, or nothing crosses the link.
#include "ImCoreFixture.h"
#include "harness/TestPaths.h"
#include "im/core/ClientCoreSDK.h"
#include "im/core/ConfigEntity.h"
#include "im/core/LocalDataSender.h"
#include "im/core/LocalSocketProvider.h"

#include <QFile>
#include <QHostAddress>
#include <QJsonDocument>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QtEndian>

using testsupport::runUntil;

namespace {
QByteArray tlsFile(const char* name)
{
    QFile f(testpaths::inSource(QStringLiteral(IM_CORE_TLS_DIR "/") + QLatin1String(name)));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Serves the test certificate for "localhost" and answers a login with code 0.
class TlsImServer : public QTcpServer {
public:
    QList<QJsonObject> packets;
    int ended = 0;

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto* socket = new QSslSocket(this);
        if (!socket->setSocketDescriptor(descriptor))
            return;
        socket->setLocalCertificate(QSslCertificate(tlsFile("server.pem")));
        socket->setPrivateKey(QSslKey(tlsFile("server.key"), QSsl::Ec));
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QSslSocket::readyRead, this, [this, socket, buffer] {
            *buffer += socket->readAll();
            while (buffer->size() >= 4) {
                const qint32 length = qFromBigEndian<qint32>(buffer->constData());
                if (buffer->size() < 4 + length)
                    return;
                const QJsonObject p = QJsonDocument::fromJson(buffer->mid(4, length)).object();
                buffer->remove(0, 4 + length);
                packets.append(p);
                if (p.value("type").toInt() == 0) {
                    const QString response = QStringLiteral(R"({"code":0,"firstLoginTime":5})");
                    socket->write(FakeImServer::frame(QJsonDocument(
                        FakeImServer::packet(50, response, "0", p.value("from").toString(), false, std::nullopt))
                            .toJson()));
                }
            }
        });
        connect(socket, &QSslSocket::disconnected, this, [this] { ++ended; });
        socket->startServerEncryption();
    }
};
}

using TlsTest = ImCoreFixture;

TEST_F(TlsTest, LoginCrossesOnlyToAValidatedServer)
{
    ASSERT_TRUE(QSslSocket::supportsSsl()) << "no TLS backend: Qt finds no OpenSSL (scripts/install-deps installs it)";
    const QSslConfiguration saved = QSslConfiguration::defaultConfiguration();
    const std::shared_ptr<void> restore(nullptr, [saved](void*) { QSslConfiguration::setDefaultConfiguration(saved); });
    const struct {
        const char* host;
        bool trustTestCa;
        bool loggedIn;
    } cases[] = {
        { "localhost", true, true }, { "127.0.0.1", true, false }, // the certificate names another host
        { "localhost", false, false }, // a chain to an unknown CA
    };
    ClientCoreSDK::setSSL(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.host) + (c.trustTestCa ? " trusted" : " untrusted"));
        TlsImServer tls;
        ASSERT_TRUE(tls.listen(QHostAddress::LocalHost, 0));
        QSslConfiguration config = saved;
        if (c.trustTestCa)
            config.addCaCertificates({ QSslCertificate(tlsFile("ca.pem")) });
        QSslConfiguration::setDefaultConfiguration(config);
        ConfigEntity::setServerIp(QString::fromLatin1(c.host));
        ConfigEntity::setServerPort(tls.serverPort());
        events->calls.clear();

        ASSERT_EQ(LocalDataSender::sharedInstance().sendLogin(loginInfo()), 0);
        if (c.loggedIn) {
            ASSERT_TRUE(runUntil([&] { return events->calls == QStringList { "login:0" }; }));
            EXPECT_TRUE(ClientCoreSDK::sharedInstance().isConnectedToServer());
            ASSERT_FALSE(tls.packets.isEmpty());
            EXPECT_EQ(tls.packets[0].value("type").toInt(), 0);
        } else {
            ASSERT_TRUE(runUntil([&] { return tls.ended == 1; }));
            testsupport::drainEvents(10);
            EXPECT_TRUE(tls.packets.isEmpty());
            EXPECT_TRUE(events->calls.isEmpty());
            EXPECT_FALSE(LocalSocketProvider::sharedInstance().isLocalSocketReady());
        }
        ClientCoreSDK::sharedInstance().releaseCore();
    }
}
