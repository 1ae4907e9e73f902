#pragma once
// What the module's REST clients share below their own token rules: query
// texts with every reserved character encoded, and one request's answer read
// into an ApiReply (the decoded object on a 2xx reply; otherwise a failure
// with the status, or 0 when none came).
#include "ApiReply.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <memory>
#include <utility>

namespace net {
class Reply;
struct HttpPart;
}

namespace shellapi {

struct JsonHttp {
    // "+" and "%" included: servers read a bare "+" in a query as a blank.
    static QString encodedQuery(const QList<std::pair<QString, QString>>& query);
    // The form part "file": the file at `path` as an octet stream, under its
    // own name, read while it is sent.
    static net::HttpPart filePart(const QString& path);
    // Awaits the reply and reads it; a failure once `alive` is false. Logs the
    // status under the tags given (never the body).
    static QCoro::Task<ApiReply> read(
        net::Reply* reply, std::shared_ptr<bool> alive, QString what, QString replyTag, QString errorTag);
};

} // namespace shellapi
