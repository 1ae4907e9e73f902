#include "WcNodeDapp.h"

#include "TestTools.h"
#include "harness/TestPaths.h"
#include "harness/TestSupport.h"

#include <QDir>
#include <QJsonDocument>

WcNodeDapp::WcNodeDapp()
{
    process_.setWorkingDirectory(dir_.path());
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    QObject::connect(&process_, &QProcess::readyReadStandardOutput, [this] {
        while (process_.canReadLine()) {
            const QJsonDocument doc = QJsonDocument::fromJson(process_.readLine());
            if (doc.isObject())
                lines_ << doc.object();
        }
    });
}

WcNodeDapp::~WcNodeDapp()
{
    process_.kill();
    process_.waitForFinished();
}

bool WcNodeDapp::start(const QUrl& relay, QString& error)
{
    const QString client = QStringLiteral("node_modules/@walletconnect/sign-client");
    const QString tools = testtools::toolsDirHolding(client);
    if (tools.isEmpty()) {
        error = testtools::missingTool(QStringLiteral("the WalletConnect dapp client"), client);
        return false;
    }
    const QString node = testtools::nodeProgram();
    if (node.isEmpty()) {
        error = QStringLiteral("node is not installed (run scripts/install-deps)");
        return false;
    }
    process_.start(node,
        { testpaths::inSource(QStringLiteral(WCRELAY_DIR "/dapp.mjs")), relay.toString(),
            QDir(tools).filePath("node_modules") });
    if (!process_.waitForStarted()) {
        error = QStringLiteral("node did not start: ") + process_.errorString();
        return false;
    }
    return true;
}

void WcNodeDapp::send(const QJsonObject& command)
{
    process_.write(QJsonDocument(command).toJson(QJsonDocument::Compact) + '\n');
}

std::optional<QJsonObject> WcNodeDapp::next(const QString& key, int timeoutMs)
{
    std::optional<QJsonObject> found;
    testsupport::runUntil(
        [&] {
            for (int i = 0; i < lines_.size(); ++i) {
                if (lines_[i].contains(key) || lines_[i].contains(QStringLiteral("failure"))) {
                    found = lines_.takeAt(i);
                    return true;
                }
            }
            return process_.state() == QProcess::NotRunning;
        },
        timeoutMs);
    return found;
}

QString WcNodeDapp::errors()
{
    return QString::fromUtf8(process_.readAllStandardError());
}
