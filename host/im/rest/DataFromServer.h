#pragma once
// The reply envelope of an IM REST call, read from the reply's JSON object.
#include <QJsonObject>
#include <QString>
#include <optional>

class DataFromServer {
public:
    // The "code" by which the server says the IM token is no longer valid.
    static constexpr int kTokenInvalidCode = 1;

    // Only a JSON true counts as success: a reply that leaves "success" out did
    // not say the call worked. "returnValue": a text as it is; a number or a flag
    // as its text; a list as its elements joined with ","; an object as its
    // compact JSON; JSON null, absence and the text "null" give no value (null).
    static DataFromServer fromJson(const QJsonObject& object);
    // No record when the body is not a JSON object.
    static std::optional<DataFromServer> fromBody(const QByteArray& body);

    bool success() const { return success_; }
    const QString& returnValue() const { return returnValue_; }
    int code() const { return code_; }

private:
    bool success_ = false;
    QString returnValue_;
    int code_ = -1;
};
