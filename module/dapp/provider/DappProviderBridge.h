#pragma once
// The provider bridge of one web page: puts the provider scripts into every
// main-frame document of the page at its start, takes the page's requests
// from the handler "nimbo" and runs the answer in the document that asked.
//
// A request counts only when the posting document's origin is the page's
// current origin; requests are read (on a worker) and answered one after the
// other (one sheet at a time), and each answer runs only if that same
// document is still shown (same origin, same provider instance); otherwise
// it is dropped. Used by the single-tab dapp browser and the browser's tabs.
// Main thread.
//
//   surface = veneer::WebSurface::create(settings, handlers, parent);
//   auto* bridge = new DappProviderBridge(dispatch, surface);
//   bridge->install(surface, InjectJs::configOf(address, chain)); // before the first load
#include "dapp/provider/InjectJs.h"
#include "veneer/WebSurface.h"

#include <QCoroTask>
#include <QHash>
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

    // The provider scripts for `config` and the handler, for the pages the
    // surface loads from now on.
    void install(veneer::WebSurface* surface, const InjectJs::Config& config);
    // The handler alone (the scripts put in by the caller).
    void attach(veneer::WebSurface* surface);
    veneer::WebSurface* surface() const { return surface_; }

    // A new configuration (after the user picked another chain): for the
    // documents the page makes from now on, and run in the open one.
    void injectJs(const InjectJs::Config& config);

    // A message of the handler: the request's JSON text from a document of `origin`.
    void receive(const QString& origin, const QString& body);
    // The "0x" chain id the page's document was last told of: the one a
    // chain switch answered it with, else the configuration's it started with.
    QString chainOf(const QString& documentId) const;
    void told(const QString& documentId, const QString& chainId);

private:
    struct Pending {
        QString body; // the request's JSON text
        QString origin;
    };
    QCoro::Task<void> drain();
    QString currentOrigin() const;

    Dispatch dispatch_;
    QPointer<veneer::WebSurface> surface_;
    std::deque<Pending> queue_;
    QString configuredChain_;
    QHash<QString, QString> toldChains_;
    bool draining_ = false;
};
