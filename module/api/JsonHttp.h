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

class QNetworkReply;

namespace shellapi {

struct JsonHttp {
    // "+" and "%" included: servers read a bare "+" in a query as a blank.
    static QString encodedQuery(const QList<std::pair<QString, QString>>& query);
    // Awaits the reply and reads it; a failure once `alive` is false. Logs the
    // status under the tags given (never the body).
    static QCoro::Task<ApiReply> read(
        QNetworkReply* reply, std::shared_ptr<bool> alive, QString what, QString replyTag, QString errorTag);
};

} // namespace shellapi
