#include "SelectTypeChain.h"

#include "kit/CustomPop.h"
#include "wallet/screens/ScreenParts.h"
#include "wallet/utils/WalletI18n.h"

SelectTypeChain::SelectTypeChain(const QList<std::shared_ptr<ChainBean>>& chains, std::optional<TypeChain> current, QWidget* parent)
    : QWidget(parent)
    , entries_(TypeChain::groupsOf(chains))
{
    setObjectName(QStringLiteral("SelectTypeChain"));
    QList<QWidget*> rows;
    for (int i = 0; i < entries_.size(); ++i) {
        const TypeChain entry = entries_[i];
        rows << screenparts::pickerRow(entry.name, int(entry.chains.size()), current && *current == entry,
                                       [this, entry] { kit::CustomPop::pop(this, QVariant::fromValue(entry)); }, this,
                                       QStringLiteral("selectTypeChain.row") + QString::number(i));
    }
    screenparts::fillPickerPage(this, i18n(QStringLiteral("选择网络")), rows);
}
