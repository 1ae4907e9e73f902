#pragma once
// The wallet's text lookup: a source text and the caller's values in, the
// text of a catalogue out. The source texts are those of the wallet's entries
// in the module's text catalogue (shell/Catalogue.h), whose index is built
// once per process; the catalogues hold nothing. Static operations only.
#include "wallet/l10n/AppLocalizations.h"
#include "wallet/l10n/Locale.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

class WalletL10n {
public:
    WalletL10n() = delete;

    // The text of `source` from `localizations`, or `source` itself when no
    // row has it. `args`: absent (invalid), a list (QStringList or
    // QVariantList; an absent element reads as "") or any single value.
    static QString translate(const AppLocalizations& localizations, const QString& source, const QVariant& args = {});

    // The supported wallet locales in their order: en, ja, ko, th, vi, zh.
    static const QList<Locale>& supportedLocales();
    // The supported locale of the same language, English for any other.
    static Locale normalizeLocale(const Locale& locale);
    // A new catalogue for the locale's language; never fails.
    static std::unique_ptr<AppLocalizations> forLocale(const Locale& locale);
    // The catalogue forLocale(Locale::parse(text)) reads from, without a new
    // object or parsing again while the text stays the same; never fails.
    static const AppLocalizations& forLocaleText(const QString& text);

    // Element i, "" past the end.
    static QString _arg(const QStringList& list, int i);
    // The app name of the engine's presentation settings; "" until a source
    // is set (the wallet sets it when it applies those settings).
    static QString _brandName();
    static void setBrandNameSource(QString (*source)());

    // The caller's values as texts, as translate reads them.
    static QStringList argumentList(const QVariant& args);
    // The key (1..6497) whose source text equals `source`, 0 for none.
    static int keyOf(QStringView source);
};
