#pragma once
// The outcome of one finance API operation: the decoded reply object on any
// 2xx answer (whatever its "code"), or a failure of the HTTP exchange: no
// connection, a time-out, an error status, or a body that is not a JSON object.
#include <QJsonObject>
#include <QString>

namespace shellapi {

struct ApiReply {
    bool ok = false;
    int status = 0; // HTTP status, 0 when none came
    QJsonObject body; // the reply object when ok
    QString error; // what failed, when not ok

    static ApiReply success(int status, QJsonObject body) { return { true, status, std::move(body), {} }; }
    static ApiReply failure(int status, QString error) { return { false, status, {}, std::move(error) }; }
};

} // namespace shellapi
