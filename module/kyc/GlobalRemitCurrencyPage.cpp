#include "kyc/GlobalRemitCurrencyPage.h"

#include "finance/FinanceAmount.h"
#include "kit/CustomPop.h"
#include "kit/FinanceLook.h"
#include "kyc/GlobalRemitModel.h"
#include "kyc/RemitAppBar.h"
#include "os/JsonRead.h"

#include <QHBoxLayout>
#include <QListView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace kyc {

GlobalRemitCurrencyPage::GlobalRemitCurrencyPage(
    QList<QJsonObject> currencies, QString selectedCode, QString language, QWidget* parent)
    : QWidget(parent)
    , currencies_(std::move(currencies))
    , language_(std::move(language))
{
    selected_ = initialIndex(currencies_, selectedCode);
    QLabel* title = nullptr;
    QVBoxLayout* column = remitPageFrame(this, QStringLiteral("GlobalRemitCurrencyPage"), QStringLiteral("#F5F7FA"),
        QStringLiteral("remitCurrency"), &title);
    title->setText(RemitText::page(language_, QStringLiteral("currencyTitle")));

    model_ = new QStandardItemModel(this);
    list_ = new QListView(this);
    list_->setObjectName(QStringLiteral("remitCurrency.list"));
    list_->setModel(model_);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setSpacing(6);
    list_->setStyleSheet(QStringLiteral(
        "QListView { background: transparent; padding: 0 12px; }"
        "QListView::item { background: white; border: 1px solid #E2E8F0; border-radius: 12px; padding: 12px; }"
        "QListView::item:selected { background: #EFF6FF; border: 1px solid #1E40AF; color: #1E40AF; }"));
    column->addWidget(list_, 1);
    for (const QJsonObject& record : currencies_) {
        const QString code = currencyCode(record);
        const QString method = payoutMethodName(record);
        auto* item = new QStandardItem(
            flag(code) + QStringLiteral("  ") + code + (method.isEmpty() ? QString() : QStringLiteral("\n") + method));
        model_->appendRow(item);
    }
    connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) { select(index.row()); });

    auto* confirm = new QPushButton(RemitText::page(language_, QStringLiteral("currencyConfirm")), this);
    confirm->setObjectName(QStringLiteral("remitCurrency.confirm"));
    confirm->setFixedHeight(50);
    confirm->setStyleSheet(QStringLiteral("QPushButton { background: #1E40AF; color: white; border: none; "
                                          "border-radius: 12px; font-size: 16px; font-weight: 600; }"));
    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(16, 8, 16, 24);
    bottom->addWidget(confirm);
    column->addLayout(bottom);
    connect(confirm, &QPushButton::clicked, this, [this] { confirmSelection(); });
    refresh();
}

QString GlobalRemitCurrencyPage::currencyCode(const QJsonObject& record)
{
    for (const char* key : { "payoutCurrency", "currency", "code" }) {
        const QJsonValue v = record.value(QLatin1String(key));
        if (!v.isUndefined() && !v.isNull())
            return JsonRead::text(v, JsonRead::Strings | JsonRead::Numbers | JsonRead::Bools)
                .value_or(QStringLiteral("0"));
    }
    return {};
}

QString GlobalRemitCurrencyPage::payoutMethodName(const QJsonObject& record)
{
    const QJsonValue v = record.value(QStringLiteral("payoutMethod")).toObject().value(QStringLiteral("value"));
    return v.isUndefined() || v.isNull()
        ? QString()
        : JsonRead::text(v, JsonRead::Strings | JsonRead::Numbers | JsonRead::Bools).value_or(QStringLiteral("0"));
}

QString GlobalRemitCurrencyPage::flag(const QString& code)
{
    return RemitText::pageFlag(code);
}

int GlobalRemitCurrencyPage::initialIndex(const QList<QJsonObject>& currencies, const QString& code)
{
    for (int i = 0; i < currencies.size(); ++i) {
        if (currencyCode(currencies.at(i)) == code)
            return i;
    }
    return 0;
}

void GlobalRemitCurrencyPage::select(int index)
{
    selected_ = index;
    refresh();
}

void GlobalRemitCurrencyPage::confirmSelection()
{
    if (currencies_.isEmpty())
        return;
    const QJsonObject chosen
        = selected_ >= 0 && selected_ < currencies_.size() ? currencies_.at(selected_) : currencies_.first();
    kit::CustomPop::pop(this, QVariant::fromValue(chosen));
}

void GlobalRemitCurrencyPage::refresh()
{
    for (int i = 0; i < model_->rowCount(); ++i) {
        QStandardItem* item = model_->item(i);
        QString text = item->text();
        const QString mark = QStringLiteral("  ✓");
        if (text.endsWith(mark))
            text.chop(mark.size());
        item->setText(i == selected_ ? text + mark : text);
    }
    if (selected_ >= 0 && selected_ < model_->rowCount())
        list_->setCurrentIndex(model_->index(selected_, 0));
}

} // namespace kyc
