#pragma once
// The SDK's process-wide objects, reached the way callers that must not link
// against a particular SDK version reach them: by class name at run time.
// sharedInstanceOfClass("ConferaMeet") gives the SDK's shared instance (null
// for an unknown name); its "getExternalAPI()" gives the external-command
// object, whose "sendEventWithName(QString,QVariantMap)" sends a named command
// into the active conference. Main thread only.
#include <QObject>
#include <QPointer>
#include <QVariantMap>

namespace conference {

class ConferaMeetView;

class ConferaMeetExternalAPI : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE void sendEventWithName(const QString& name, const QVariantMap& body);
};

class ConferaMeet : public QObject {
    Q_OBJECT
public:
    static ConferaMeet* sharedInstance();
    Q_INVOKABLE QObject* getExternalAPI();

    // The conference the external commands act on: the last view that joined
    // or was brought to the front, while it is joined.
    ConferaMeetView* activeView() const;
    void setActiveView(ConferaMeetView* view);

private:
    using QObject::QObject;
    ConferaMeetExternalAPI* externalAPI_ = nullptr;
    QPointer<ConferaMeetView> active_;
};

// The SDK's classes by name; null when the name is unknown.
QObject* sharedInstanceOfClass(const char* className);

} // namespace conference
