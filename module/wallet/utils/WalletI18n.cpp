#include "wallet/utils/WalletI18n.h"

#include "wallet/l10n/WalletL10n.h"
#include "wallet/utils/WalletLocale.h"

QString i18n(const QString& text, const QVariant& args)
{
    const std::unique_ptr<AppLocalizations> localizations
        = WalletL10n::forLocale(Locale::parse(WalletLocale::currentLocaleText()));
    QVariant values = args;
    if (args.metaType().id() == QMetaType::QString)
        values = QStringList { args.toString() };
    QString out = WalletL10n::translate(*localizations, text, values);
    if (out.contains(QLatin1String("Selvane")) || out.contains(QLatin1String("selvane"))) {
        out.replace(QLatin1String("Selvane"), QLatin1String("Tolvana"));
        out.replace(QLatin1String("selvane"), QLatin1String("Tolvana"));
    }
    return out;
}
