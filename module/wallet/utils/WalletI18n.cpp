#include "wallet/utils/WalletI18n.h"

#include "wallet/l10n/WalletL10n.h"
#include "wallet/utils/WalletLocale.h"

namespace {

// Whether the text holds "Selvane" or "selvane", in one pass.
bool hasBrandWord(const QString& text)
{
    constexpr QStringView tail = u"elvane";
    for (qsizetype at = text.indexOf(tail, 1); at > 0; at = text.indexOf(tail, at + 1)) {
        const QChar first = text.at(at - 1);
        if (first == u'S' || first == u's')
            return true;
    }
    return false;
}

} // namespace

QString i18n(const QString& text, const QVariant& args)
{
    const AppLocalizations& localizations = WalletL10n::forLocaleText(WalletLocale::currentLocaleText());
    QString out = args.metaType().id() == QMetaType::QString
        ? WalletL10n::translate(localizations, text, QStringList { args.toString() })
        : WalletL10n::translate(localizations, text, args);
    if (hasBrandWord(out)) {
        out.replace(QLatin1String("Selvane"), QLatin1String("Tolvana"));
        out.replace(QLatin1String("selvane"), QLatin1String("Tolvana"));
    }
    return out;
}
