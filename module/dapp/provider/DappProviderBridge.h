#pragma once
// The provider bridge of one web page: puts the provider scripts into every
// main-frame document of the page at its start, takes the page's requests
// from the handler "nimbo" and runs the answer in the document that asked.
//
// A request counts only when the posting document's origin is the page's
// current origin; requests are answered one after the other (one sheet at a
// time), and each answer runs only if that same document is still shown
// (same origin, same provider instance); otherwise it is dropped. Used by the
// single-tab dapp browser and the browser's tabs. Main thread.
//
//   auto* bridge = new DappProviderBridge(dispatch, owner);
//   bridge->prepare(settings, handlers, InjectJs::configOf(address, chain));
//   surface = veneer::WebSurface::create(settings, std::move(handlers), parent);
//   bridge->attach(surface);
#include "dapp/provider/InjectJs.h"
#include "veneer/WebSurface.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <deque>
#include <functional>

class DappProviderBridge : public QObject {
    Q_OBJECT
public:
    // The JavaScript handler the provider posts to.
    static QString handlerName() { return QStringLiteral("nimbo"); }

    // The answer script for one request (DAppFun::requestWallet and the
    // browser's choice of address), given the request and its origin.
    using Dispatch = std::function<QCoro::Task<QString>(QVariantMap request, QString origin)>;

    explicit DappProviderBridge(Dispatch dispatch, QObject* parent = nullptr);

    // Adds the provider scripts for `config` and the handler to the settings
    // and handlers of a page about to be made (the handlers' own scriptMessage
    // is replaced).
    void prepare(
        veneer::WebSurface::Settings& settings, veneer::WebSurface::Handlers& handlers, const InjectJs::Config& config);
    void attach(veneer::WebSurface* surface);
    veneer::WebSurface* surface() const { return surface_; }

    // A new configuration (after the user picked another chain): for the
    // documents the page makes from now on, and run in the open one.
    void injectJs(const InjectJs::Config& config);

    // A message of the handler: the request's JSON text from a document of `origin`.
    void receive(const QString& origin, const QString& body);

private:
    struct Pending {
        QVariantMap request;
        QString origin;
        QString documentId;
    };
    QCoro::Task<void> drain();
    QString currentOrigin() const;

    Dispatch dispatch_;
    QPointer<veneer::WebSurface> surface_;
    std::deque<Pending> queue_;
    bool draining_ = false;
};
