#pragma once
// Process-wide settings of the IM core: server address and keep-alive timing.
// Safe from any thread.
#include <QString>

class ConfigEntity {
public:
    static void setServerIp(const QString& host);
    // Empty: no server host (a login then fails with 205).
    static QString getServerIp();
    static void setServerPort(int port);
    static int getServerPort();
    static void setLocalSendAndListeningPort(int port);
    static int getLocalSendAndListeningPort();
    static void registerWithAppKey(const QString& appKey);
    static QString getAppKey();
    // Writes the keep-alive interval and time-out of the mode; a mode outside 0..6 changes nothing.
    static void setSenseMode(int mode);
};
