#pragma once
// Makes request and reply texts fit for the log: every secret-bearing key
// (tokens, passwords, the login's authorisation data) and every key holding a
// person's data (addresses, names, phone numbers, profile texts) keeps only its
// length, also inside values that are themselves JSON texts, such as "newData".
// Ids stay, so that a log still tells who did what.
#include <QJsonValue>
#include <QString>
#include <QVariant>

class RestLogRedactor {
public:
    static bool isSecretKey(const QString& key);
    static bool isPersonalKey(const QString& key);
    static QJsonValue redact(const QJsonValue& value);
    // A map (such as the request envelope) as compact JSON with secrets redacted.
    static QString redactedJson(const QVariantMap& map);
    // A text that may be JSON; an e-mail address by its length; other texts as they are.
    static QString redactedText(const QString& text);
    // As redactedText for a text of up to kLoggedTextLimit characters; a longer
    // one (a page of messages, a whole list) is told by its length only.
    static QString summarisedText(const QString& text);
    static constexpr qsizetype kLoggedTextLimit = 4096;
};
