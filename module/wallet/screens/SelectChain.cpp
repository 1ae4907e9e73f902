#include "SelectChain.h"

#include "BackgroundScaffold.h"
#include "PickerRow.h"
#include "WalletDialogs.h"
#include "WalletText.h"
#include "kit/CustomPop.h"

#include <QPointer>
#include <QScrollArea>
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
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(15, 10, 15, 10);
    column->setSpacing(10);
    QPointer<SelectChain> self(this);
    for (int i = 0; i < chainIds_.size(); ++i) {
        const qint64 id = chainIds_[i];
        const std::shared_ptr<ChainBean> chain = chainOf_ ? chainOf_(id) : nullptr;
        QWidget* icon = chain ? PickerRow::chainIcon(chain->chainIcon, 32, list) : PickerRow::defaultIcon(list);
        const QString name = chain ? chain->chainName : i18nIn(this, QStringLiteral("全部"));
        const bool marked = marked_ && *marked_ != -1 && *marked_ == id;
        column->addWidget(PickerRow::make(icon, name, nullptr, marked, [self, id] {
            if (self)
                kit::CustomPop::pop(self, id);
        }, QStringLiteral("selectChain.row") + QString::number(i), list));
    }
    column->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(list);
    scroll->viewport()->setAutoFillBackground(false);
    list->setAutoFillBackground(false);
    content_ = new BackgroundScaffold(scroll, defaultAppBar(this, QStringLiteral("选择网络")), false, this);
    layout()->addWidget(content_);
}
