#include "wallet/l10n/WalletL10n.h"

#include "wallet/l10n/L10nTables.h"

#include <QHashFunctions>
#include <atomic>

using namespace wallet_l10n;

namespace {

std::atomic<QString (*)()> brandNameSource { nullptr };

// Source texts are unique (the generator refuses repeats), so a hash over them
// finds the same row as a pass in key order; the first key still wins. Open
// addressing over one flat array: a probe compares the stored hash before it
// compares any text.
class SourceIndex {
public:
    SourceIndex()
    {
        const SourceTable& t = sourceTable();
        for (int k = 1; k <= kKeyCount; ++k) {
            const SourceRow& row = t.rows[k - 1];
            const QStringView text(t.blob + row.offset, row.length);
            if (find(text) != 0)
                continue;
            const quint32 hash = hashOf(text);
            quint32 at = hash & kMask;
            while (slots_[at].key != 0)
                at = (at + 1) & kMask;
            slots_[at] = { hash, row.offset, row.length, quint16(k) };
        }
    }

    int find(QStringView text) const
    {
        const SourceTable& t = sourceTable();
        const quint32 hash = hashOf(text);
        for (quint32 at = hash & kMask;; at = (at + 1) & kMask) {
            const Slot& slot = slots_[at];
            if (slot.key == 0)
                return 0;
            if (slot.hash == hash && slot.length == text.size()
                && QStringView(t.blob + slot.offset, slot.length) == text)
                return slot.key;
        }
    }

private:
    static constexpr quint32 kSlots = 16384; // a power of two, above twice the rows
    static constexpr quint32 kMask = kSlots - 1;
    static_assert(kSlots > 2 * kKeyCount);

    // The text's place is kept here too: a probe touches no row.
    struct Slot {
        quint32 hash = 0;
        quint32 offset = 0;
        quint16 length = 0;
        quint16 key = 0; // 0: empty
    };

    static quint32 hashOf(QStringView text) { return quint32(qHash(text, 0x5f3759dfU)); }

    Slot slots_[kSlots];
};

const SourceIndex& sourceIndex()
{
    static const SourceIndex index;
    return index;
}

QString textOf(const QVariant& value)
{
    return value.isNull() ? QString() : value.toString();
}

} // namespace

int WalletL10n::keyOf(QStringView source)
{
    return sourceIndex().find(source);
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
    return { textOf(args) };
}

QString WalletL10n::translate(const AppLocalizations& localizations, const QString& source, const QVariant& args)
{
    // The values are converted only where a message receives them: the
    // conversion has no effect of its own, so this is the same as converting
    // first.
    const int key = keyOf(source);
    if (key == 0)
        return source;
    const SourceTable& t = sourceTable();
    const SourceRow& row = t.rows[key - 1];
    if (row.flags & 2)
        return QString::fromRawData(reinterpret_cast<const QChar*>(t.blob + row.sameOffset), row.sameLength);
    if (!(row.flags & 1) && row.callerArgs == 0)
        return localizations.message(key);
    const QStringList list = argumentList(args);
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
    static const QList<Locale> locales { { QStringLiteral("en"), {}, {} }, { QStringLiteral("ja"), {}, {} },
        { QStringLiteral("ko"), {}, {} }, { QStringLiteral("th"), {}, {} }, { QStringLiteral("vi"), {}, {} },
        { QStringLiteral("zh"), {}, {} } };
    return locales;
}

Locale WalletL10n::normalizeLocale(const Locale& locale)
{
    // The supported locales in canonical form, once.
    static const QList<Locale> canonical = [] {
        QList<Locale> out;
        for (const Locale& s : supportedLocales())
            out.append({ Locale::canonicalLanguage(s.languageCode), s.scriptCode,
                s.countryCode ? std::optional<QString>(Locale::canonicalRegion(*s.countryCode)) : std::nullopt });
        return out;
    }();
    const QString language = Locale::canonicalLanguage(locale.languageCode);
    const std::optional<QString> region
        = locale.countryCode ? std::optional<QString>(Locale::canonicalRegion(*locale.countryCode)) : std::nullopt;
    for (qsizetype i = 0; i < canonical.size(); ++i)
        if (canonical.at(i).languageCode == language && canonical.at(i).countryCode == region)
            return supportedLocales().at(i);
    for (qsizetype i = 0; i < canonical.size(); ++i)
        if (canonical.at(i).languageCode == language)
            return supportedLocales().at(i);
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
