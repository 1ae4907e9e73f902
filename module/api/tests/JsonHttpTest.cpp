// A reply read by JsonHttp that is destroyed unanswered (its manager went with
// the engine) ends the read with a failure instead of parking it for ever.
#include "api/JsonHttp.h"

#include "harness/TestSupport.h"
#include "os/Network.h"

#include <QTcpServer>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

using shellapi::ApiReply;
using shellapi::JsonHttp;

namespace {

QCoro::Task<void> readInto(net::Reply* reply, std::optional<ApiReply>* out)
{
    *out = co_await JsonHttp::read(reply, std::make_shared<bool>(true), QStringLiteral("stalled"),
        QStringLiteral("[reply] "), QStringLiteral("[error] "));
}

} // namespace

TEST(JsonHttp, AReplyDestroyedUnansweredEndsTheRead)
{
    QTcpServer silent; // takes the connection and never answers
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    auto manager = std::make_unique<net::AccessManager>();
    net::Reply* reply
        = manager->get(net::Request(QUrl(QStringLiteral("http://127.0.0.1:%1/stalled").arg(silent.serverPort()))));
    std::optional<ApiReply> read;
    readInto(reply, &read);
    ASSERT_TRUE(testsupport::runUntil([&] { return silent.hasPendingConnections(); }));
    EXPECT_FALSE(read.has_value());

    manager.reset(); // takes its replies with it
    ASSERT_TRUE(read.has_value());
    EXPECT_FALSE(read->ok);
    EXPECT_EQ(read->status, 0);
}
