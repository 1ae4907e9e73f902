#include "Device.h"

#include "Config.h"
#include "Log.h"

#include <QRegularExpression>
#include <QSysInfo>

namespace {

class MachineDevice : public Device {
public:
    QString systemVersion() const override
    {
        const QString configured = Config::instance().string(QStringLiteral("device.systemVersion"));
        return configured.isEmpty() ? QSysInfo::productVersion() : configured;
    }
    void vibrate() override { Log::debug(QStringLiteral("【Device】vibrate")); }
};

Device* installed = nullptr;

} // namespace

int Device::systemMajorVersion() const
{
    static const QRegularExpression leading(QStringLiteral("^\\s*(\\d+)"));
    const auto match = leading.match(systemVersion());
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

Device& Device::current()
{
    static MachineDevice machine;
    return installed ? *installed : machine;
}

void Device::setCurrent(Device* device)
{
    installed = device;
}
