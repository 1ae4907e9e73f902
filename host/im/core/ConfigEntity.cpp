#include "ConfigEntity.h"

#include "ImCoreTables.h"
#include "KeepAliveDaemon.h"
#include "os/Config.h"

#include <QMutex>
#include <QMutexLocker>

namespace {
struct Settings {
    QMutex mutex;
    // A placeholder until the client manager sets the configured host.
    QString host = Config::instance().string(QStringLiteral("im.host"));
    int port = 8901;
    int localPort = -1;
    QString appKey;
};
Settings& settings()
{
    static Settings s;
    return s;
}
}

void ConfigEntity::setServerIp(const QString& host)
{
    QMutexLocker lock(&settings().mutex);
    settings().host = host;
}

QString ConfigEntity::getServerIp()
{
    QMutexLocker lock(&settings().mutex);
    return settings().host;
}

void ConfigEntity::setServerPort(int port)
{
    QMutexLocker lock(&settings().mutex);
    settings().port = port;
}

int ConfigEntity::getServerPort()
{
    QMutexLocker lock(&settings().mutex);
    return settings().port;
}

void ConfigEntity::setLocalSendAndListeningPort(int port)
{
    QMutexLocker lock(&settings().mutex);
    settings().localPort = port;
}

int ConfigEntity::getLocalSendAndListeningPort()
{
    QMutexLocker lock(&settings().mutex);
    return settings().localPort;
}

void ConfigEntity::registerWithAppKey(const QString& appKey)
{
    QMutexLocker lock(&settings().mutex);
    settings().appKey = appKey;
}

QString ConfigEntity::getAppKey()
{
    QMutexLocker lock(&settings().mutex);
    return settings().appKey;
}

void ConfigEntity::setSenseMode(int mode)
{
    for (const SenseModeRow& row : kSenseModes) {
        if (row.mode == mode) {
            KeepAliveDaemon::setKEEP_ALIVE_INTERVAL(row.keepAliveIntervalMs);
            KeepAliveDaemon::setNETWORK_CONNECTION_TIME_OUT(row.connectionTimeoutMs);
            return;
        }
    }
}
