#include "DappProviderBridge.h"

#include "dapp/provider/DappReply.h"
#include "os/Log.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtConcurrent/QtConcurrentRun>
#include <optional>
#include <qcoro/qcorofuture.h>

DappProviderBridge::DappProviderBridge(Dispatch dispatch, QObject* parent)
    : QObject(parent)
    , dispatch_(std::move(dispatch))
{
}

void DappProviderBridge::install(veneer::WebSurface* surface, const InjectJs::Config& config)
{
    if (!surface)
        return;
    configuredChain_ = config.chainId;
    for (const InjectJs::Script& script : InjectJs::initialScripts(config))
        surface->addDocumentStartScript(script.name, script.source);
    attach(surface);
}

void DappProviderBridge::attach(veneer::WebSurface* surface)
{
    surface_ = surface;
    if (!surface)
        return;
    QPointer<DappProviderBridge> self(this);
    surface->addScriptHandler(handlerName(), [self](const QString& origin, const QString& body) {
        if (self)
            self->receive(origin, body);
    });
}

void DappProviderBridge::injectJs(const InjectJs::Config& config)
{
    if (!surface_)
        return;
    // The open document and those to come are told this chain.
    configuredChain_ = config.chainId;
    toldChains_.clear();
    const QString script = InjectJs::init(config);
    surface_->addDocumentStartScript(InjectJs::configScriptName(), script);
    surface_->runJavaScript(script);
}

QString DappProviderBridge::chainOf(const QString& documentId) const
{
    return toldChains_.value(documentId, configuredChain_);
}

void DappProviderBridge::told(const QString& documentId, const QString& chainId)
{
    toldChains_.insert(documentId, chainId);
}

QString DappProviderBridge::currentOrigin() const
{
    return surface_ ? veneer::WebSurface::originOf(surface_->url()) : QString();
}

void DappProviderBridge::receive(const QString& origin, const QString& body)
{
    if (!surface_ || origin.isEmpty() || origin != currentOrigin()) {
        Log::info(QStringLiteral("DApp request dropped: not from the page's origin ") + origin);
        return;
    }
    queue_.push_back(Pending { body, origin });
    if (!draining_) [[maybe_unused]]
        QCoro::Task<void> task = drain();
}

QCoro::Task<void> DappProviderBridge::drain()
{
    QPointer<DappProviderBridge> self(this);
    draining_ = true;
    while (self && !queue_.empty()) {
        Pending next = std::move(queue_.front());
        queue_.pop_front();
        // A request may carry a message of the size the signer takes: it is
        // read on a worker, in the order the requests came.
        QFuture<std::optional<QVariantMap>> parsing
            = QtConcurrent::run([body = std::move(next.body)]() -> std::optional<QVariantMap> {
                  const QJsonDocument doc = QJsonDocument::fromJson(body.toUtf8());
                  if (!doc.isObject())
                      return std::nullopt;
                  return doc.object().toVariantMap();
              });
        const std::optional<QVariantMap> request = co_await parsing;
        if (!self)
            co_return;
        if (!request) {
            Log::info(QStringLiteral("DApp request dropped: not a JSON object"));
            continue;
        }
        const QString documentId = request->value(QStringLiteral("documentId")).toString();
        if (documentId.isEmpty()) {
            Log::info(QStringLiteral("DApp request dropped: no document id"));
            continue;
        }
        QString reply;
        try {
            reply = co_await dispatch_(*request, next.origin);
        } catch (const std::exception& e) {
            Log::error(QStringLiteral("DApp request failed: ") + QString::fromUtf8(e.what()));
        }
        if (!self)
            co_return;
        Log::info(QStringLiteral("DApp callback: ") + reply);
        // Only the document that asked hears the answer.
        if (!reply.isEmpty() && surface_ && currentOrigin() == next.origin)
            surface_->runJavaScript(DappReply::forDocument(reply, next.origin, documentId));
    }
    if (self)
        draining_ = false;
}
