#pragma once
// Content of a contact-card message: a user's (type 0) or a group's (type 1) card.
#include <QJsonObject>
#include <QString>
#include <optional>

class ContactMeta {
public:
    int type = 0;
    QString uid;
    QString nickName;
    QString desc;

    static ContactMeta initWith(int type, const QString& uid, const QString& nickname, const QString& desc);
    QJsonObject toJsonObject() const;
    void readFrom(const QJsonObject& object);
    QString toJSON() const;
    static std::optional<ContactMeta> fromJSON(const QString& json);
};
