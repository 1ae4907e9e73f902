#include "TranRows.h"

#include "wallet/utils/AmountFormatter.h"
#include "wallet/utils/Dateformat.h"

#include <QHash>

QList<TranBean> TranRows::merge(const QList<TranBean>& records)
{
    QStringList keys;
    QHash<QString, QList<int>> byKey;
    for (int i = 0; i < records.size(); ++i) {
        const QString id = records[i].txId.trimmed().toLower();
        const QString key = id.isEmpty() ? QStringLiteral("__row__") + QString::number(keys.size())
                                         : QString::number(records[i].cId) + QLatin1Char(':') + id;
        if (!byKey.contains(key))
            keys << key;
        byKey[key] << i;
    }
    QList<TranBean> rows;
    rows.reserve(keys.size());
    for (const QString& key : keys) {
        const QList<int>& members = byKey[key];
        int shown = members.first();
        for (const int i : members) {
            if (records[i].contract != QLatin1String("coin")) {
                shown = i;
                break;
            }
        }
        rows << records[shown];
    }
    return rows;
}

QString TranRows::coinTitle(const TranBean& tran, const Translate& i18nOf)
{
    if (tran.type == 1)
        return i18nOf(QStringLiteral("合约调用"));
    if (tran.direction)
        return i18nOf(QStringLiteral("收款"));
    return i18nOf(QStringLiteral("转账"));
}

QString TranRows::recordsTitle(const TranBean& tran, const Translate& i18nOf)
{
    const QString title = coinTitle(tran, i18nOf);
    if (tran.type == 1 || tran.direction)
        return title;
    if (tran.status == -2)
        return title + QStringLiteral(" (") + i18nOf(QStringLiteral("待签名")) + QLatin1Char(')');
    if (tran.status == -1 && tran.txId.trimmed().isEmpty())
        return title + QStringLiteral(" (") + i18nOf(QStringLiteral("待广播")) + QLatin1Char(')');
    return title;
}

QString TranRows::otherParty(const TranBean& tran)
{
    return tran.direction ? tran.from : tran.to;
}

QString TranRows::amountText(const TranBean& tran)
{
    const QString shown = AmountFormatter::of(tran.amount, tran.decimals).formatString();
    QString spaced;
    for (int i = 0; i < shown.size(); ++i) {
        if (i > 0)
            spaced += QChar(0x200B);
        spaced += shown[i];
    }
    return (tran.direction ? QStringLiteral("+") : QStringLiteral("-")) + QLatin1Char(' ') + spaced + QLatin1Char(' ');
}

QString TranRows::timeText(const TranBean& tran)
{
    return Dateformat::formateTime(tran.time * 1000000);
}
