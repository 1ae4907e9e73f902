#include "wallet/utils/WalletI18n.h"

QString i18n(const QString& text)
{
    QString out = text;
    out.replace(QLatin1String("Selvane"), QLatin1String("Tolvana"));
    out.replace(QLatin1String("selvane"), QLatin1String("Tolvana"));
    return out;
}
