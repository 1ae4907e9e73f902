#include "SelectChain.h"

#include "kit/CustomPop.h"
#include "wallet/screens/ScreenParts.h"
#include "wallet/utils/WalletI18n.h"

SelectChain::SelectChain(const QList<qint64>& ids, std::optional<qint64> current, const QList<std::shared_ptr<ChainBean>>& chains, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("SelectChain"));
    QList<QWidget*> rows;
    for (int i = 0; i < ids.size(); ++i) {
        const qint64 id = ids[i];
        QString name = i18n(QStringLiteral("全部"));
        for (const std::shared_ptr<ChainBean>& chain : chains) {
            if (chain && chain->cId == id)
                name = chain->chainName;
        }
        rows << screenparts::pickerRow(name, 0, current && *current == id, [this, id] { kit::CustomPop::pop(this, QVariant::fromValue(id)); }, this,
                                       QStringLiteral("selectChain.row") + QString::number(i));
    }
    screenparts::fillPickerPage(this, i18n(QStringLiteral("选择网络")), rows);
}
