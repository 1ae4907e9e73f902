#include "finance/CurrencyFlag.h"

#include "finance/generated/currency_flags_json.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>

namespace finance {
namespace {

const QHash<QString, QString>& regions()
{
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> out;
        const QJsonObject json = QJsonDocument::fromJson(QByteArray(kCurrencyFlagsJson)).object();
        for (auto it = json.begin(); it != json.end(); ++it)
            out.insert(it.key(), it.value().toString());
        return out;
    }();
    return table;
}

} // namespace

QString CurrencyFlag::getFlag(const QString& code)
{
    const QString region = regions().value(code.toUpper());
    if (region.size() != 2)
        return QString::fromUcs4(U"\U0001F3F3\uFE0F");
    char32_t letters[2];
    for (int i = 0; i < 2; ++i)
        letters[i] = char32_t(0x1F1E6 + (region.at(i).unicode() - 'A'));
    return QString::fromUcs4(letters, 2);
}

QLabel* CurrencyFlag::buildFlagIcon(const QString& code, QWidget* parent)
{
    auto* label = new QLabel(getFlag(code), parent);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPixelSize(26);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace finance
