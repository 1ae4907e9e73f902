#include "Funding.h"

#include <QRegularExpression>

namespace world {

std::optional<QList<Funding>> parseFundings(const QStringList& values, QString* error)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,30}$"));
    QList<Funding> out;
    for (const QString& value : values) {
        const qsizetype at = value.lastIndexOf(QLatin1Char('='));
        const QString address = value.left(at).trimmed();
        const QString amount = value.mid(at + 1).trimmed();
        if (at <= 0 || address.isEmpty() || !digits.match(amount).hasMatch()) {
            if (error)
                *error = QStringLiteral("--fund wants ADDRESS=AMOUNT (a whole number), not \"%1\"").arg(value);
            return std::nullopt;
        }
        out.append({ address, amount });
    }
    return out;
}

QString hexQuantity(const QString& amount)
{
    // 30 decimal digits fit in 128 bits.
    unsigned __int128 value = 0;
    for (const QChar c : amount)
        value = value * 10 + unsigned(c.digitValue());
    QString hex;
    do {
        hex.prepend(QLatin1Char("0123456789abcdef"[unsigned(value & 15)]));
        value >>= 4;
    } while (value);
    return QStringLiteral("0x") + hex;
}

} // namespace world
