#include "SelectChain.h"

#include "kit/CustomPop.h"
#include "wallet/screenutils/WalletText.h"
#include "wallet/widgets/PickerRow.h"

#include <QPointer>
#include <QVBoxLayout>

SelectChain::SelectChain(QList<qint64> chainIds, std::optional<qint64> marked, ChainLookup chainOf, QWidget* parent)
    : TranslatedPage(parent)
    , chainIds_(std::move(chainIds))
    , marked_(marked)
    , chainOf_(std::move(chainOf))
{
    setObjectName(QStringLiteral("selectChain"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    build();
}

void SelectChain::retranslate()
{
    build();
}

void SelectChain::build()
{
    if (content_)
        content_->deleteLater();
    auto* list = new QWidget;
    QVBoxLayout* column = PickerRow::column(list);
    QPointer<SelectChain> self(this);
    for (int i = 0; i < chainIds_.size(); ++i) {
        const qint64 id = chainIds_[i];
        const std::shared_ptr<ChainBean> chain = chainOf_ ? chainOf_(id) : nullptr;
        QWidget* icon = chain ? PickerRow::chainIcon(chain->chainIcon, 32, list) : PickerRow::defaultIcon(list);
        const QString name = chain ? chain->chainName : i18nIn(this, QStringLiteral("全部"));
        const bool marked = marked_ && *marked_ == id;
        column->addWidget(PickerRow::make(
            icon, name, nullptr, marked,
            [self, id] {
                if (self)
                    kit::CustomPop::pop(self, id);
            },
            QStringLiteral("selectChain.row") + QString::number(i), list));
    }
    content_ = PickerRow::networkPage(this, list);
}
