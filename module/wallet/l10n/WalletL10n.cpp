#include "wallet/l10n/WalletL10n.h"

#include "shell/Catalogue.h"

#include <atomic>

namespace {

std::atomic<QString (*)()> brandNameSource { nullptr };

QString textOf(const QVariant& value)
{
    return value.isNull() ? QString() : value.toString();
}

} // namespace

int WalletL10n::keyOf(QStringView source)
{
    // Only the wallet's messages have source texts in the catalogue; the
    // range check keeps any other entry out all the same.
    const int entry = shell::catalogue::findSource(source);
    const int key = entry - AppLocalizations::kFirstCatalogueEntry + 1;
    return entry >= 0 && key >= 1 && key <= AppLocalizations::kMessageCount ? key : 0;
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
    const int entry = AppLocalizations::entryOf(key);
    const bool brand = shell::catalogue::brandFirst(entry);
    // The caller's values the message receives: those after the brand name.
    const int callerArgs = AppLocalizations::arity(key) - (brand ? 1 : 0);
    if (!brand && callerArgs == 0)
        return localizations.message(key);
    const QStringList list = argumentList(args);
    QString texts[7];
    QStringView views[7];
    int n = 0;
    if (brand)
        texts[n++] = _brandName();
    for (int i = 0; i < callerArgs && n < 7; ++i)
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

const AppLocalizations& WalletL10n::forLocaleText(const QString& text)
{
    // Every text lookup asks for its language by the same few locale texts:
    // the answer for the last one is kept, per thread, since it only
    // depends on the text.
    struct Last {
        QString text;
        const AppLocalizations* localizations = nullptr;
    };
    thread_local Last last;
    if (!last.localizations || last.text != text) {
        last.localizations = &sharedAppLocalizations(normalizeLocale(Locale::parse(text)));
        last.text = text;
    }
    return *last.localizations;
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
