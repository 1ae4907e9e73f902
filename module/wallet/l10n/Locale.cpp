#include "wallet/l10n/Locale.h"

#include "wallet/l10n/locale_aliases_json.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

struct Aliases {
    QHash<QString, QString> languages;
    QHash<QString, QString> regions;
};

const Aliases& aliases()
{
    static const Aliases a = [] {
        Aliases out;
        const QJsonObject root = QJsonDocument::fromJson(QByteArray(kLocaleAliasesJson)).object();
        const QJsonObject languages = root.value(QStringLiteral("languages")).toObject();
        for (auto it = languages.begin(); it != languages.end(); ++it)
            out.languages.insert(it.key(), it.value().toString());
        const QJsonObject regions = root.value(QStringLiteral("regions")).toObject();
        for (auto it = regions.begin(); it != regions.end(); ++it)
            out.regions.insert(it.key(), it.value().toString());
        return out;
    }();
    return a;
}

} // namespace

Locale Locale::parse(const QString& text)
{
    Locale out;
    qsizetype start = 0;
    int part = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text.at(i) != u'_' && text.at(i) != u'-')
            continue;
        const QString piece = text.mid(start, i - start);
        if (part == 0)
            out.languageCode = piece;
        else if (part == 1 && piece.size() == 4)
            out.scriptCode = piece;
        else if (!out.countryCode)
            out.countryCode = piece;
        ++part;
        start = i + 1;
    }
    return out;
}

QString Locale::toString() const
{
    QString out = languageCode;
    if (scriptCode)
        out += u'_' + *scriptCode;
    if (countryCode)
        out += u'_' + *countryCode;
    return out;
}

QString Locale::canonicalLanguage(const QString& code)
{
    return aliases().languages.value(code, code);
}

QString Locale::canonicalRegion(const QString& code)
{
    return aliases().regions.value(code, code);
}
