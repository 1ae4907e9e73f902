#include "mine/MineText.h"

#include "finance/FinanceText.h"
#include "mine/generated/mine_texts_json.h"

#include <QJsonDocument>

namespace mine {

QString mineTextIn(const QString& language, const QString& key)
{
    static const QJsonObject table = QJsonDocument::fromJson(QByteArray(kMineTextsJson)).object();
    return finance::pickTableText(table, language, key);
}

QString mineText(const QWidget* context, const QString& key)
{
    return mineTextIn(finance::languageOf(context), key);
}

} // namespace mine
