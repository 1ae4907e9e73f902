#pragma once
// Base of every chat-message body: sender f, receiver t, content m, chat type
// cy and content type ty, plus the quote keys.
#include "im/store/QuoteMeta.h"

#include <optional>

class MsgBodyRoot : public QuoteMeta {
public:
    QString f;
    QString t;
    QString m;
    int cy = 0;
    int ty = 0;

    virtual ~MsgBodyRoot() = default;

    virtual QJsonObject toJsonObject() const;
    virtual void readFrom(const QJsonObject& object);
    QString toJSON() const;

    // The body of a friend chat packet read as a bare root (own and quote
    // fields); none when the text is not a JSON object.
    static std::optional<MsgBodyRoot> parseFromSender(const QString& json);

protected:
    // Whether the body holds only the root's and the quote's fields, which
    // toJSON then writes straight into bytes (a text a message): a body with
    // fields of its own says no and is written through its object.
    virtual bool onlyRootFields() const { return true; }

private:
    std::optional<QByteArray> compactRootFields() const;
};
