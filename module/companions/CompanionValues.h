#pragma once
// How the companion pages read the host's values: a text is the value's text
// form (a number as its decimal text), "" when absent or null; a flag is true
// only for the boolean true; an absent list is empty.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

namespace companions {

inline QString textOf(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QString("");
    if (value.typeId() == QMetaType::Double) {
        const double d = value.toDouble();
        if (d == double(qint64(d)))
            return QString::number(qint64(d));
    }
    return value.toString();
}

inline QString text(const QVariantMap& map, const QString& key)
{
    return textOf(map.value(key));
}

inline bool flag(const QVariantMap& map, const QString& key)
{
    const QVariant v = map.value(key);
    return v.typeId() == QMetaType::Bool && v.toBool();
}

// A host's answer that says the action was not done: the boolean false or
// the number 0 (a null or any other answer says it was).
inline bool isRefusal(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return !value.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        return value.toDouble() == 0;
    default:
        return false;
    }
}

inline QVariantList list(const QVariantMap& map, const QString& key)
{
    return map.value(key).toList();
}

// The context of the contacts and groups pages: the normal screen, or the
// choice of one friend or group with its own title and hint.
struct SelectionContext {
    bool selectionMode = false;
    QString title, hint;
    // None when the host's reply is not a map.
    static std::optional<SelectionContext> fromReply(const QVariant& value)
    {
        if (value.typeId() != QMetaType::QVariantMap)
            return std::nullopt;
        const QVariantMap m = value.toMap();
        return SelectionContext { flag(m, "selectionMode"), text(m, "title"), text(m, "hint") };
    }
};

// A map of one argument.
inline QVariantMap one(const QString& key, const QVariant& value)
{
    QVariantMap map;
    map.insert(key, value);
    return map;
}

inline QStringList texts(const QString& a, const QString& b)
{
    return QStringList { a, b };
}

// Puts a number or a name into a text of the string table ("{0}").
inline QString fill(QString text, const QString& value)
{
    return text.replace(QStringLiteral("{0}"), value);
}

} // namespace companions
