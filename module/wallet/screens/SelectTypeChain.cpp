#include "SelectTypeChain.h"

#include "kit/CustomPop.h"
#include "wallet/widgets/PickerRow.h"

#include <QPointer>
#include <QVBoxLayout>

SelectTypeChain::SelectTypeChain(QList<TypeChain> choices, std::optional<TypeChain> current, QWidget* parent)
    : TranslatedPage(parent)
    , choices_(std::move(choices))
    , current_(std::move(current))
{
    setObjectName(QStringLiteral("selectTypeChain"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    build();
}

QList<TypeChain> SelectTypeChain::getTypeChain(const QList<std::shared_ptr<ChainBean>>& chains)
{
    return TypeChain::groupsOf(chains);
}

void SelectTypeChain::retranslate()
{
    build();
}

void SelectTypeChain::build()
{
    if (content_)
        content_->deleteLater();
    auto* list = new QWidget;
    QVBoxLayout* column = PickerRow::column(list);
    QPointer<SelectTypeChain> self(this);
    for (int i = 0; i < choices_.size(); ++i) {
        const TypeChain& choice = choices_[i];
        const QString name = QStringLiteral("selectTypeChain.row") + QString::number(i);
        QWidget* strip = nullptr;
        if (choice.chains.size() > 1) {
            // Later icons lie over earlier ones, 10 points apart.
            strip = new QWidget(list);
            strip->setObjectName(name + QStringLiteral(".strip"));
            strip->setFixedSize(kStripWidth, kStripIcon);
            for (int k = 0; k < choice.chains.size(); ++k) {
                QWidget* icon = PickerRow::chainIcon(choice.chains[k]->chainIcon, kStripIcon, strip);
                icon->move(kStripStep * k, 0);
                icon->raise();
            }
        }
        const bool marked = current_ && *current_ == choice;
        column->addWidget(PickerRow::make(
            PickerRow::chainIcon(choice.icon, 32, list), choice.name, strip, marked,
            [self, choice] {
                if (self)
                    kit::CustomPop::pop(self, QVariant::fromValue(choice));
            },
            name, list));
    }
    content_ = PickerRow::networkPage(this, list);
}
