#include "maps/LocationManager.h"

#include "os/Clock.h"
#include "os/Config.h"
#include "os/Log.h"
#include "os/Paths.h"

#include <QLibrary>
#include <QPointer>
#include <QTimer>

namespace maps {
namespace {

LocationManager::ProviderFactory& factory()
{
    static LocationManager::ProviderFactory f;
    return f;
}

AuthorizationStatus statusFromText(const QString& text)
{
    if (text == QLatin1String("denied"))
        return AuthorizationStatus::Denied;
    if (text == QLatin1String("restricted"))
        return AuthorizationStatus::Restricted;
    if (text == QLatin1String("notDetermined"))
        return AuthorizationStatus::NotDetermined;
    return AuthorizationStatus::AuthorizedWhenInUse;
}

// The position written in the configuration (a machine without positioning,
// and the loopback set-up).
class ConfiguredPositionProvider : public PositionProvider {
public:
    AuthorizationStatus authorizationStatus() const override
    {
        return statusFromText(Config::instance().string(QStringLiteral("maps.position.authorization")));
    }
    void requestAuthorization(std::function<void(AuthorizationStatus)> answer) override
    {
        if (answer)
            answer(authorizationStatus());
    }
    void requestLocation(Answer answer) override
    {
        const Config& config = Config::instance();
        const AuthorizationStatus status = authorizationStatus();
        if (status == AuthorizationStatus::Denied || status == AuthorizationStatus::Restricted) {
            answer({}, QStringLiteral("denied"));
            return;
        }
        const auto coordinate = config.contains(QStringLiteral("maps.position.latitude"))
                && config.contains(QStringLiteral("maps.position.longitude"))
            ? GeoCoordinate::make(config.real(QStringLiteral("maps.position.latitude")),
                  config.real(QStringLiteral("maps.position.longitude")))
            : std::nullopt;
        if (!coordinate) {
            answer({}, QStringLiteral("position unknown"));
            return;
        }
        answer({ Location { *coordinate, config.real(QStringLiteral("maps.position.accuracy"), 100),
                   Clock::current().nowMs() } },
            {});
    }
    void stop() override { }
};

// Stands in for the machine's positioning service when its library cannot be
// opened.
class NoPositionProvider : public PositionProvider {
public:
    AuthorizationStatus authorizationStatus() const override { return AuthorizationStatus::Restricted; }
    void requestAuthorization(std::function<void(AuthorizationStatus)> answer) override
    {
        if (answer)
            answer(authorizationStatus());
    }
    void requestLocation(Answer answer) override { answer({}, QStringLiteral("no positioning service")); }
    void stop() override { }
};

// The machine's positioning service, from a library of the bundle folder
// opened here at first use (the program starts without Qt Positioning).
std::unique_ptr<PositionProvider> systemProvider()
{
    using Create = PositionProvider* (*)();
    static QLibrary library(Paths::bundle() + QStringLiteral("/libtolvana_positioning.so"));
    const auto create = reinterpret_cast<Create>(library.resolve("tolvana_position_provider_create"));
    if (!create) {
        Log::error(QStringLiteral("[Location] no positioning service: ") + library.errorString());
        return std::make_unique<NoPositionProvider>();
    }
    return std::unique_ptr<PositionProvider>(create());
}

} // namespace

void LocationManager::setProviderFactory(ProviderFactory f)
{
    factory() = std::move(f);
}

std::unique_ptr<PositionProvider> LocationManager::makeProvider()
{
    if (factory())
        return factory()();
    if (Config::instance().string(QStringLiteral("maps.position.source")) == QLatin1String("system"))
        return systemProvider();
    return std::make_unique<ConfiguredPositionProvider>();
}

LocationManager::LocationManager(QObject* parent)
    : QObject(parent)
    , provider_(makeProvider())
{
}

LocationManager::~LocationManager()
{
    if (provider_)
        provider_->stop();
}

AuthorizationStatus LocationManager::authorizationStatus() const
{
    return provider_->authorizationStatus();
}

void LocationManager::requestWhenInUseAuthorization()
{
    QPointer<LocationManager> self(this);
    provider_->requestAuthorization([self](AuthorizationStatus status) {
        QTimer::singleShot(0, self, [self, status] {
            if (self && self->didChangeAuthorization)
                self->didChangeAuthorization(status);
        });
    });
}

void LocationManager::requestLocation()
{
    QPointer<LocationManager> self(this);
    const int round = ++round_;
    provider_->requestLocation([self, round](const QList<Location>& locations, const QString& error) {
        QTimer::singleShot(0, self, [self, round, locations, error] {
            // A stop or a newer request makes this answer stale.
            if (!self || round != self->round_)
                return;
            if (!error.isEmpty()) {
                Log::warn(QStringLiteral("[LocationManager] 定位失败: %1").arg(error));
                if (self->didFailWithError)
                    self->didFailWithError(error);
                return;
            }
            if (self->didUpdateLocations)
                self->didUpdateLocations(locations);
        });
    });
}

void LocationManager::stopUpdatingLocation()
{
    ++round_;
    provider_->stop();
}

} // namespace maps
