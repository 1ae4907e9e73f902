#include "CompanionLook.h"

#include "companions/CompanionLookJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace companions {
namespace {

QList<QColor> colors(const QJsonValue& value)
{
    QList<QColor> out;
    for (const QJsonValue& v : value.toArray())
        out.append(QColor(v.toString()));
    return out;
}

} // namespace

const CompanionLook& CompanionLook::get()
{
    // Constant data, the same for every engine.
    static const CompanionLook look = [] {
        const QJsonObject o = QJsonDocument::fromJson(QByteArray(kCompanionLookJson)).object();
        CompanionLook l;
        l.accent = QColor(o.value("accent").toString());
        l.accentPale = QColor(o.value("accentPale").toString());
        l.groupPlaceholder = QColor(o.value("groupPlaceholder").toString());
        l.avatarBacking = QColor(o.value("avatarBacking").toString());
        l.bubble = QColor(o.value("bubble").toString());
        l.selectPill = QColor(o.value("selectPill").toString());
        l.phoneNumber = QColor(o.value("phoneNumber").toString());
        l.letterColors = colors(o.value("letterColors"));
        l.phoneLetterColors = colors(o.value("phoneLetterColors"));
        l.headerIcons = colors(o.value("headerIcons"));
        return l;
    }();
    return look;
}

} // namespace companions
