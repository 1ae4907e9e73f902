#include "NodeReplies.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace fuzztargets {

QCoro::Task<HttpResponse> CannedNode::send(HttpRequest request)
{
    HttpResponse response;
    response.statusCode = 200;
    response.body = body_;
    if (!fixed_.isEmpty()) {
        const QString method
            = QJsonDocument::fromJson(request.body).object().value(QStringLiteral("method")).toString();
        response.body = fixed_.value(method, body_);
    }
    response.request = std::move(request);
    co_return response;
}

NodeReplies::NodeReplies(const uint8_t* data, size_t size, QHash<QString, QByteArray> fixed)
    : client_(std::make_shared<CannedNode>(
          QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), std::move(fixed)))
{
    Clock::setCurrent(&clock_);
}

NodeReplies::~NodeReplies()
{
    Clock::setCurrent(nullptr);
}

} // namespace fuzztargets
