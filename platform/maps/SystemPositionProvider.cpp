// The machine's positioning service through Qt Positioning. This file is the
// whole of the tolvana_positioning library: only
// tolvana_position_provider_create is exported, and LocationManager opens it
// the first time the configuration asks for the system's position.
#include "maps/LocationManager.h"

#include <QGeoPositionInfoSource>

namespace {

using namespace maps;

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

} // namespace

extern "C" __attribute__((visibility("default"))) maps::PositionProvider* tolvana_position_provider_create()
{
    return new SystemPositionProvider;
}
