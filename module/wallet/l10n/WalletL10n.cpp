#include "wallet/l10n/WalletL10n.h"

#include "wallet/l10n/L10nTables.h"

#include <QHash>
#include <atomic>

using namespace wallet_l10n;

namespace {

std::atomic<QString (*)()> brandNameSource{nullptr};

QStringView textAt(const char16_t* blob, quint32 offset, quint16 length)
{
    return QStringView(blob + offset, length);
}

// Source texts are unique (the generator refuses repeats), so a hash over them
// finds the same row as a pass in key order; the first key still wins.
const QHash<QStringView, quint16>& sourceIndex()
{
    static const QHash<QStringView, quint16> index = [] {
        QHash<QStringView, quint16> out;
        out.reserve(kKeyCount);
        const SourceTable& t = sourceTable();
        for (int k = 1; k <= kKeyCount; ++k) {
            const SourceRow& row = t.rows[k - 1];
            const QStringView text = textAt(t.blob, row.offset, row.length);
            if (!out.contains(text))
                out.insert(text, quint16(k));
        }
        return out;
    }();
    return index;
}

QString textOf(const QVariant& value)
{
    return value.isNull() ? QString() : value.toString();
}

} // namespace

int WalletL10n::keyOf(QStringView source)
{
    return sourceIndex().value(source, 0);
}

QStringList WalletL10n::argumentList(const QVariant& args)
{
    if (!args.isValid())
        return {};
    const int type = args.metaType().id();
    if (type == QMetaType::QStringList)
        return args.toStringList();
    if (type == QMetaType::QVariantList) {
        const QVariantList values = args.toList();
        QStringList out;
        out.reserve(values.size());
        for (const QVariant& v : values)
            out << textOf(v);
        return out;
    }
    return {textOf(args)};
}

QString WalletL10n::translate(const AppLocalizations& localizations, const QString& source, const QVariant& args)
{
    const QStringList list = argumentList(args);
    const int key = keyOf(source);
    if (key == 0)
        return source;
    const SourceTable& t = sourceTable();
    const SourceRow& row = t.rows[key - 1];
    if (row.flags & 2)
        return QString::fromRawData(reinterpret_cast<const QChar*>(t.blob + row.sameOffset), row.sameLength);
    QString texts[7];
    QStringView views[7];
    int n = 0;
    if (row.flags & 1)
        texts[n++] = _brandName();
    for (int i = 0; i < row.callerArgs && n < 7; ++i)
        texts[n++] = _arg(list, i);
    for (int i = 0; i < n; ++i)
        views[i] = texts[i];
    return localizations.message(key, std::span<const QStringView>(views, n));
}

const QList<Locale>& WalletL10n::supportedLocales()
{
    static const QList<Locale> locales{{QStringLiteral("en"), {}, {}}, {QStringLiteral("ja"), {}, {}},
                                       {QStringLiteral("ko"), {}, {}}, {QStringLiteral("th"), {}, {}},
                                       {QStringLiteral("vi"), {}, {}}, {QStringLiteral("zh"), {}, {}}};
    return locales;
}

Locale WalletL10n::normalizeLocale(const Locale& locale)
{
    const QString language = Locale::canonicalLanguage(locale.languageCode);
    const std::optional<QString> region =
        locale.countryCode ? std::optional<QString>(Locale::canonicalRegion(*locale.countryCode)) : std::nullopt;
    for (const Locale& s : supportedLocales()) {
        const std::optional<QString> own =
            s.countryCode ? std::optional<QString>(Locale::canonicalRegion(*s.countryCode)) : std::nullopt;
        if (Locale::canonicalLanguage(s.languageCode) == language && own == region)
            return s;
    }
    for (const Locale& s : supportedLocales())
        if (Locale::canonicalLanguage(s.languageCode) == language)
            return s;
    return supportedLocales().first();
}

std::unique_ptr<AppLocalizations> WalletL10n::forLocale(const Locale& locale)
{
    return lookupAppLocalizations(normalizeLocale(locale));
}

QString WalletL10n::_arg(const QStringList& list, int i)
{
    return i >= 0 && i < list.size() ? list.at(i) : QString();
}

QString WalletL10n::_brandName()
{
    QString (*source)() = brandNameSource.load();
    return source ? source() : QString();
}

void WalletL10n::setBrandNameSource(QString (*source)())
{
    brandNameSource.store(source);
}
