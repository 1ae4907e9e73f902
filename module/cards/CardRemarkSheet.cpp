#include "cards/CardRemarkSheet.h"

#include "finance/FinanceCalls.h"
#include "finance/FinanceText.h"
#include "kit/CustomPop.h"
#include "kit/Palette.h"
#include "shell/RootApp.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace cards {
namespace {
namespace look = finance::look;
using finance::textLabel;
} // namespace

CardRemarkSheet::CardRemarkSheet(QString cardId, const QString& remark, QWidget* context)
    : engine_(shell::EngineRef::of(context))
    , language_(finance::languageOf(context))
    , cardId_(std::move(cardId))
{
    setObjectName(QStringLiteral("remarkSheet"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 20 + shell::RootApp::bottomInset(context));
    column->setSpacing(10);
    auto* top = new QHBoxLayout;
    auto* back = new QPushButton(QStringLiteral("‹"), this);
    back->setObjectName(QStringLiteral("remarkSheet.back"));
    back->setFlat(true);
    back->setStyleSheet(
        palette::sheet(QStringLiteral("QPushButton { border: none; font-size: 26px; color: @finance.nearBlack; }")));
    connect(back, &QPushButton::clicked, this, [this] { kit::CustomPop::pop(this); });
    top->addWidget(back);
    top->addWidget(textLabel(t("remark.title"), look::kNearBlack, 17, 700, this));
    top->addStretch();
    column->addLayout(top);
    column->addWidget(textLabel(t("remark.label"), look::kGrey, 13, 400, this));
    input_ = new QLineEdit(remark, this);
    input_->setObjectName(QStringLiteral("remarkSheet.input"));
    input_->setPlaceholderText(t("remark.hint"));
    input_->setMinimumHeight(40);
    input_->setStyleSheet(palette::sheet(QStringLiteral(
        "QLineEdit { border: 1px solid @finance.border; border-radius: 8px; padding: 0 10px; font-size: 14px; }")));
    connect(input_, &QLineEdit::textEdited, this, [this] {
        if (error_)
            setErrorText(std::nullopt);
    });
    column->addWidget(input_);
    column->addWidget(textLabel(t("remark.note"), look::kGrey, 12, 400, this));
    errorBox_ = errorBox(QStringLiteral("remarkSheet.error"), this);
    column->addWidget(errorBox_);
    auto* buttons = new QHBoxLayout;
    QPushButton* cancel = roundButton(QStringLiteral("remarkSheet.cancel"), false, this);
    cancel->setText(t("remark.cancel"));
    connect(cancel, &QPushButton::clicked, this, [this] { kit::CustomPop::pop(this); });
    confirm_ = roundButton(QStringLiteral("remarkSheet.confirm"), true, this);
    confirm_->setText(t("cvv.confirm"));
    connect(confirm_, &QPushButton::clicked, this, [this] { submitRemark(); });
    buttons->addWidget(cancel, 1);
    buttons->addWidget(confirm_, 1);
    column->addSpacing(8);
    column->addLayout(buttons);
}

QString CardRemarkSheet::t(const char* key) const
{
    return cardTextIn(language_, QLatin1String(key));
}

void CardRemarkSheet::setErrorText(std::optional<QString> text)
{
    error_ = std::move(text);
    setError(errorBox_, error_);
}

QCoro::Task<void> CardRemarkSheet::submitRemark()
{
    if (submitting_)
        co_return;
    QPointer<CardRemarkSheet> self(this);
    submitting_ = true;
    confirm_->setEnabled(false);
    confirm_->setText(QStringLiteral("…"));
    setErrorText(std::nullopt);
    const QJsonObject body { { QStringLiteral("id"), cardId_ }, { QStringLiteral("remark"), input_->text() } };
    const shellapi::ApiReply reply = co_await finance::financeCall(
        engine_, [body](shellapi::TolvanaApiService& api) { return api.updateCardRemark(body); });
    if (!self)
        co_return;
    submitting_ = false;
    confirm_->setEnabled(true);
    confirm_->setText(t("cvv.confirm"));
    if (!reply.ok)
        setErrorText(t("remark.updateFailed") + QStringLiteral(": ") + reply.error);
    else if (finance::isSuccess(reply.body))
        kit::CustomPop::pop(this, true);
    else
        setErrorText(replyMessage(reply.body, t("remark.updateFailed")));
}

} // namespace cards
