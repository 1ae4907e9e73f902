#include "ConfirmOrderPage.h"

#include <QLabel>
#include <QVBoxLayout>

namespace shop {

ConfirmOrderPage::ConfirmOrderPage(QString productId, QString productSpecsId, QString addressId, int quantity,
                                   QWidget* parent)
    : QWidget(parent)
    , productId_(std::move(productId))
    , productSpecsId_(std::move(productSpecsId))
    , addressId_(std::move(addressId))
    , quantity_(qMax(1, quantity))
{
    setObjectName(QStringLiteral("ConfirmOrderPage"));
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("确认订单"), this);
    title->setObjectName(QStringLiteral("confirm.title"));
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    layout->addStretch();
}

ConfirmOrderPage::~ConfirmOrderPage() = default;

} // namespace shop
