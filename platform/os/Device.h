#pragma once
// What screens ask of the phone itself: the system's version (several screens
// take a newer look from major version 26 on) and a short vibration. The
// machine's own device serves by default: its version is "device.systemVersion"
// when configured, else the running system's, and it has no vibration motor,
// so a vibration is only logged. Tests install a recording fake. Main thread only.
#include <QString>

class Device {
public:
    virtual ~Device() = default;

    // "17.5.1", "26.0", ...
    virtual QString systemVersion() const = 0;
    // The system's standard vibration (system sound 4095).
    virtual void vibrate() = 0;

    // The leading number of systemVersion(); 0 when it has none.
    int systemMajorVersion() const;
    bool isSystemVersionAtLeast(int major) const { return systemMajorVersion() >= major; }

    // The installed device (the machine's own when none is installed).
    static Device& current();
    // Installs a device; null gives the machine's own back. Not owned.
    static void setCurrent(Device* device);
};
