#include "NodeReplies.h"

namespace fuzztargets {

QCoro::Task<HttpResponse> CannedNode::send(HttpRequest request)
{
    HttpResponse response;
    response.statusCode = 200;
    response.body = body_;
    response.request = std::move(request);
    co_return response;
}

NodeReplies::NodeReplies(const uint8_t* data, size_t size)
    : client_(std::make_shared<CannedNode>(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size))))
{
    Clock::setCurrent(&clock_);
}

NodeReplies::~NodeReplies()
{
    Clock::setCurrent(nullptr);
}

} // namespace fuzztargets
