#include "LocalWorld.h"

#include "TestPaths.h"
#include "world/ProcessTies.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>

namespace testsupport {

namespace {

QJsonObject readObject(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

} // namespace

LocalWorld::LocalWorld() = default;

QString LocalWorld::bundleDir()
{
    return testpaths::inBuild(QStringLiteral("bin"));
}

LocalWorld::~LocalWorld()
{
    stop();
}

bool LocalWorld::start(int timeoutMs)
{
    if (!dir_.isValid()) {
        error_ = QStringLiteral("no temporary folder");
        return false;
    }
    process_.setProgram(bundleDir() + QStringLiteral("/tolvana-world"));
    // The world gives up a moment before this does, so that its own word on
    // the server that did not come up is in its log when this gives up.
    const int worldMs = qMax(1000, timeoutMs - qMin(10000, timeoutMs / 5));
    QStringList arguments { QStringLiteral("--run-dir"), dir_.path(), QStringLiteral("--timeout"),
        QString::number(worldMs) };
    if (!stateDir_.isEmpty())
        arguments << QStringLiteral("--state") << stateDir_;
    if (!programsDir_.isEmpty())
        arguments << QStringLiteral("--bin") << programsDir_;
    if (redPacketLifetime_ > 0)
        arguments << QStringLiteral("--red-packet-lifetime") << QString::number(redPacketLifetime_);
    if (remittanceStepMs_ > 0)
        arguments << QStringLiteral("--remittance-step") << QString::number(remittanceStepMs_);
    process_.setArguments(arguments);
    process_.setStandardErrorFile(QDir(dir_.path()).filePath(QStringLiteral("tolvana-world.log")));
    process_.start();
    static const QRegularExpression printed(QStringLiteral("config: ([^\\n]+)\\nmanifest: ([^\\n]+)\\n"));
    QByteArray output;
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired() && process_.state() != QProcess::NotRunning) {
        process_.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        output += process_.readAllStandardOutput();
        const QRegularExpressionMatch m = printed.match(QString::fromUtf8(output));
        if (m.hasMatch()) {
            configPath_ = m.captured(1);
            manifestPath_ = m.captured(2);
            return true;
        }
    }
    const bool ended = process_.state() == QProcess::NotRunning;
    stop();
    QFile log(QDir(dir_.path()).filePath(QStringLiteral("tolvana-world.log")));
    error_ = (ended ? QStringLiteral("tolvana-world did not come up: ")
                    : QStringLiteral("tolvana-world did not come up within %1 ms: ").arg(timeoutMs))
        + (log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : process_.errorString());
    return false;
}

void LocalWorld::stop()
{
    // The world ends its servers on SIGTERM before it exits.
    world::endProcess(process_, 15000);
}

QJsonObject LocalWorld::config() const
{
    return readObject(configPath_);
}

QJsonObject LocalWorld::manifest() const
{
    return readObject(manifestPath_);
}

} // namespace testsupport
