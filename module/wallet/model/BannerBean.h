#pragma once
// One banner of the back end's banner list; the wallet passes it on unread. The object is kept whole, so that
// writing it back gives what the back end sent.
#include <QJsonObject>
#include <QString>
#include <optional>

struct BannerBean {
    QJsonObject json;

    static BannerBean fromJson(const QJsonObject& object) { return BannerBean { object }; }
    QJsonObject toJson() const { return json; }
    bool operator==(const BannerBean& other) const = default;
};
