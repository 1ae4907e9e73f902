#include "maps/LocationManager.h"

#include "os/Clock.h"
#include "os/Config.h"
#include "os/Log.h"

#include <QPointer>
#include <QTimer>

#ifdef TOLVANA_HAS_POSITIONING
#include <QGeoPositionInfoSource>
#endif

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

#ifdef TOLVANA_HAS_POSITIONING
class SystemPositionProvider : public PositionProvider {
public:
    SystemPositionProvider()
        : source_(QGeoPositionInfoSource::createDefaultSource(nullptr))
    {
    }
    ~SystemPositionProvider() override { delete source_; }
    AuthorizationStatus authorizationStatus() const override
    {
        return source_ ? AuthorizationStatus::AuthorizedWhenInUse : AuthorizationStatus::Restricted;
    }
    void requestAuthorization(std::function<void(AuthorizationStatus)> answer) override
    {
        if (answer)
            answer(authorizationStatus());
    }
    void requestLocation(Answer answer) override
    {
        if (!source_) {
            answer({}, QStringLiteral("no positioning service"));
            return;
        }
        QObject::disconnect(source_, nullptr, nullptr, nullptr);
        QObject::connect(
            source_, &QGeoPositionInfoSource::positionUpdated, source_, [this, answer](const QGeoPositionInfo& info) {
                QObject::disconnect(source_, nullptr, nullptr, nullptr);
                const auto c = GeoCoordinate::make(info.coordinate().latitude(), info.coordinate().longitude());
                if (!c) {
                    answer({}, QStringLiteral("position unknown"));
                    return;
                }
                answer({ Location { *c, info.attribute(QGeoPositionInfo::HorizontalAccuracy),
                           info.timestamp().toMSecsSinceEpoch() } },
                    {});
            });
        QObject::connect(source_, &QGeoPositionInfoSource::errorOccurred, source_,
            [this, answer](QGeoPositionInfoSource::Error error) {
                QObject::disconnect(source_, nullptr, nullptr, nullptr);
                answer({}, QStringLiteral("positioning error %1").arg(int(error)));
            });
        source_->requestUpdate(30000);
    }
    void stop() override
    {
        if (source_) {
            QObject::disconnect(source_, nullptr, nullptr, nullptr);
            source_->stopUpdates();
        }
    }

private:
    QGeoPositionInfoSource* source_;
};
#endif

} // namespace

void LocationManager::setProviderFactory(ProviderFactory f)
{
    factory() = std::move(f);
}

std::unique_ptr<PositionProvider> LocationManager::makeProvider()
{
    if (factory())
        return factory()();
#ifdef TOLVANA_HAS_POSITIONING
    if (Config::instance().string(QStringLiteral("maps.position.source")) == QLatin1String("system"))
        return std::make_unique<SystemPositionProvider>();
#endif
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
