#pragma once
// A device for tests: reports the system version it is given and counts the
// vibrations it was asked for. Installed as Device::current() for its lifetime.
#include "os/Device.h"

namespace testsupport {

class FakeDevice : public Device {
public:
    explicit FakeDevice(QString version = QStringLiteral("18.0"))
        : version(std::move(version))
    {
        Device::setCurrent(this);
    }
    ~FakeDevice() override { Device::setCurrent(nullptr); }

    QString systemVersion() const override { return version; }
    void vibrate() override { ++vibrations; }

    QString version;
    int vibrations = 0;
};

} // namespace testsupport
