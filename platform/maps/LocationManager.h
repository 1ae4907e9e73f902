#pragma once
// The device's position for the screens: permission, one fix on request (or
// continuous updates), and errors, reported through the callbacks on the main
// thread after the call that asked for them has returned. Where the fixes come
// from is a provider: the machine's positioning service when it has one and
// "maps.position.source" is "system", else the configured position
// ("maps.position.latitude", "maps.position.longitude", "maps.position.accuracy",
// and "maps.position.authorization": "authorized", "denied", "restricted" or
// "notDetermined"). Tests put in their own provider. Main thread only.
#include "maps/MapTypes.h"

#include <QList>
#include <QObject>
#include <functional>
#include <memory>

namespace maps {

enum class AuthorizationStatus { NotDetermined, Restricted, Denied, AuthorizedWhenInUse };

class PositionProvider {
public:
    using Answer = std::function<void(const QList<Location>& locations, const QString& error)>;
    virtual ~PositionProvider() = default;
    virtual AuthorizationStatus authorizationStatus() const = 0;
    // Asks the user when not yet determined; answers with the new status.
    virtual void requestAuthorization(std::function<void(AuthorizationStatus)> answer) = 0;
    // One fix (or an error); the answer may come later, once.
    virtual void requestLocation(Answer answer) = 0;
    virtual void stop() = 0;
};

class LocationManager : public QObject {
    Q_OBJECT
public:
    using ProviderFactory = std::function<std::unique_ptr<PositionProvider>()>;

    explicit LocationManager(QObject* parent = nullptr);
    ~LocationManager() override;

    std::function<void(const QList<Location>&)> didUpdateLocations;
    std::function<void(const QString& error)> didFailWithError;
    std::function<void(AuthorizationStatus)> didChangeAuthorization;

    void setDesiredAccuracy(double metres) { desiredAccuracy_ = metres; }
    double desiredAccuracy() const { return desiredAccuracy_; }
    // Virtual, as a program that opens this library at its first use
    // (MapKit.h) calls them without linking it.
    virtual AuthorizationStatus authorizationStatus() const;
    virtual void requestWhenInUseAuthorization();
    virtual void requestLocation();
    void startUpdatingLocation() { requestLocation(); }
    virtual void stopUpdatingLocation();

    static void setProviderFactory(ProviderFactory factory);
    static std::unique_ptr<PositionProvider> makeProvider();

private:
    std::unique_ptr<PositionProvider> provider_;
    double desiredAccuracy_ = 100;
    int round_ = 0;
};

} // namespace maps
