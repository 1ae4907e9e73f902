#include "kyc/GlobalRemitDetailPage.h"

#include "finance/FinanceCalls.h"
#include "kit/CustomPop.h"
#include "kit/FinanceLook.h"
#include "kit/KitWidgets.h"
#include "kit/Palette.h"
#include "kyc/GlobalRemitCompliancePage.h"
#include "kyc/GlobalRemitRecords.h"
#include "kyc/RemitAppBar.h"
#include "os/Log.h"
#include "shell/AppStrings.h"
#include "shell/Navigator.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace kyc {
namespace {

enum BodyIndex { kSpinner = 0, kFailed = 1, kContent = 2 };

QLabel* badge(const QString& text, const QColor& color, QWidget* parent)
{
    auto* label = finance::textLabel(text, color, 12, 600, parent);
    QColor tint = color;
    tint.setAlphaF(0.1);
    label->setStyleSheet(label->styleSheet()
        + QStringLiteral("background: %1; border: 1px solid %2; border-radius: 8px; padding: 3px 8px;")
            .arg(finance::rgba(tint), color.name()));
    return label;
}

} // namespace

GlobalRemitDetailPage::GlobalRemitDetailPage(QString orderNo, QString language, QWidget* parent)
    : QWidget(parent)
    , orderNo_(std::move(orderNo))
    , language_(std::move(language))
{
    QLabel* title = nullptr;
    QVBoxLayout* column = remitPageFrame(this, QStringLiteral("GlobalRemitDetailPage"),
        palette::css(palette::finance::panel), QStringLiteral("remitDetail"), &title);
    title->setText(RemitRecordText::get(language_, QStringLiteral("detailTitle")));
    body_ = finance::pageBody(
        QStringLiteral("remitDetail"), QStringLiteral("retry"), [this] { loadDetail(); }, false, this);
    body_.faces.message->setText(RemitRecordText::get(language_, QStringLiteral("loadFailed")));
    body_.faces.button->setText(RemitRecordText::get(language_, QStringLiteral("retry")));
    column->addWidget(body_.stack, 1);

    render();
    loadDetail();
}

QCoro::Task<void> GlobalRemitDetailPage::loadDetail()
{
    QPointer<GlobalRemitDetailPage> self(this);
    isLoading_ = true;
    render();
    const QString orderNo = orderNo_;
    const shellapi::ApiReply reply = co_await finance::financeCall(
        engine_, [orderNo](shellapi::TolvanaApiService& api) { return api.getTransactionDetail(orderNo); });
    if (!self)
        co_return;
    const QJsonValue data = reply.body.value(QStringLiteral("data"));
    if (!reply.ok) {
        Log::warn(QStringLiteral("加载交易详情失败: ") + reply.error);
    } else if (finance::isSuccess(reply.body) && !data.isUndefined() && !data.isNull()) {
        detail_ = data.toObject();
        co_await checkCompliance();
        if (!self)
            co_return;
    }
    isLoading_ = false;
    render();
}

QCoro::Task<void> GlobalRemitDetailPage::checkCompliance()
{
    QPointer<GlobalRemitDetailPage> self(this);
    const QString orderNo = orderNo_;
    const shellapi::ApiReply reply = co_await finance::financeCall(
        engine_, [orderNo](shellapi::TolvanaApiService& api) { return api.checkTransactionCompliance(orderNo); });
    if (!self)
        co_return;
    const QJsonValue data = reply.body.value(QStringLiteral("data"));
    complianceFailed_ = !reply.ok || !finance::isSuccess(reply.body);
    if (!reply.ok)
        Log::warn(QStringLiteral("检查合规状态失败: ") + reply.error);
    else if (!complianceFailed_ && !data.isUndefined() && !data.isNull())
        compliance_ = data.toObject();
}

QCoro::Task<void> GlobalRemitDetailPage::recheckCompliance()
{
    QPointer<GlobalRemitDetailPage> self(this);
    co_await checkCompliance();
    if (self)
        render();
}

void GlobalRemitDetailPage::render()
{
    if (isLoading_) {
        body_.stack->setCurrentIndex(kSpinner);
        return;
    }
    if (!detail_) {
        body_.stack->setCurrentIndex(kFailed);
        return;
    }
    // The old content goes with the widget the scroll area held.
    body_.scroll->setWidget(buildContent());
    body_.stack->setCurrentIndex(kContent);
}

QWidget* GlobalRemitDetailPage::buildContent()
{
    const QJsonObject& d = *detail_;
    const auto t = [this](const char* key) { return RemitRecordText::get(language_, QLatin1String(key)); };
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("remitDetail.content"));
    content->setAttribute(Qt::WA_StyledBackground);
    content->setStyleSheet(palette::sheet(QStringLiteral("#remitDetail\\.content { background: @finance.panel; }")));
    auto* c = new QVBoxLayout(content);
    c->setContentsMargins(16, 16, 16, 24);
    c->setSpacing(10);
    auto* headline = finance::textLabel(
        RemitOrder::headlineAmount(d) + QStringLiteral(" USD"), finance::look::kBlue, 28, 700, content);
    headline->setObjectName(QStringLiteral("remitDetail.headline"));
    c->addWidget(headline, 0, Qt::AlignHCenter);
    const QString status = RemitOrder::status(d);
    auto* statusLabel = finance::textLabel(
        RemitRecordText::status(language_, status, true), RemitRecordText::statusColor(status), 15, 600, content);
    statusLabel->setObjectName(QStringLiteral("remitDetail.status"));
    c->addWidget(statusLabel, 0, Qt::AlignHCenter);
    auto* note = finance::textLabel(t("arrivalNote"), finance::look::kGrey, 12, 400, content);
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignCenter);
    c->addWidget(note);
    auto* orderLine
        = finance::textLabel(t("orderNo") + shell::AppStrings::in(language_).text(QStringLiteral("labelColon"))
                + RemitOrder::shownOrderNo(d, orderNo_),
            finance::look::kText, 13, 400, content);
    orderLine->setObjectName(QStringLiteral("remitDetail.orderNo"));
    orderLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
    c->addWidget(orderLine, 0, Qt::AlignHCenter);

    auto* card = new QFrame(content);
    card->setObjectName(QStringLiteral("remitDetail.card"));
    card->setStyleSheet(
        palette::sheet(QStringLiteral("#remitDetail\\.card { background: @white; border-radius: 14px; }")));
    auto* rows = new QVBoxLayout(card);
    rows->setContentsMargins(14, 6, 14, 6);
    rows->setSpacing(0);
    const QList<std::tuple<const char*, const char*, QString>> lines {
        { "actualAmount", "received",
            RemitOrder::amountReceived(d) + QLatin1Char(' ') + RemitOrder::payoutCurrency(d, true) },
        { "paidAmount", "paid", RemitOrder::amountPaid(d) + QStringLiteral(" USD") },
        { "rate", "rate", RemitOrder::exchangeRate(d) },
        { "fee", "fee", RemitOrder::fee(d) + QStringLiteral(" USD") },
        { "time", "time", RemitOrder::formatDateTime(RemitOrder::createdAt(d), QStringLiteral("-")) },
        { "receiver", "receiver", RemitOrder::receiver(d, true) },
        { "account", "account", RemitOrder::maskAccount(RemitOrder::account(d)) },
    };
    for (int i = 0; i < lines.size(); ++i) {
        const auto& [label, name, value] = lines.at(i);
        if (i > 0) {
            auto* rule = new QFrame(card);
            rule->setFixedHeight(1);
            rule->setStyleSheet(palette::sheet(QStringLiteral("background: @coolGrey95;")));
            rows->addWidget(rule);
        }
        auto* row = new QHBoxLayout;
        row->setContentsMargins(0, 10, 0, 10);
        row->addWidget(finance::textLabel(t(label), finance::look::kGrey, 14, 400, card));
        row->addStretch(1);
        auto* v = finance::textLabel(value, finance::look::kNearBlack, 14, 500, card);
        v->setObjectName(QStringLiteral("remitDetail.") + QLatin1String(name));
        row->addWidget(v);
        rows->addLayout(row);
    }
    c->addWidget(card);
    if (compliance_) {
        c->addWidget(buildComplianceSection(content));
    } else if (complianceFailed_) {
        // Without the check the documents it may ask for cannot be sent: it
        // is told as failed and may be asked again.
        QWidget* failed = kit::failedLoadView(content, [this] { recheckCompliance(); });
        failed->setObjectName(QStringLiteral("remitDetail.complianceFailed"));
        failed->setMinimumHeight(200);
        c->addWidget(failed);
    }

    auto* notice = finance::textLabel(t("detailNotice"), finance::look::kText, 12, 400, content);
    notice->setObjectName(QStringLiteral("remitDetail.notice"));
    notice->setWordWrap(true);
    c->addWidget(notice);
    auto* badges = new QHBoxLayout;
    badges->addStretch(1);
    for (const auto& [text, color] : RemitRecordText::reviewBadges(language_))
        badges->addWidget(badge(text, color, content));
    badges->addStretch(1);
    c->addLayout(badges);
    c->addStretch(1);
    return content;
}

QWidget* GlobalRemitDetailPage::buildComplianceSection(QWidget* parent)
{
    auto* section = new QFrame(parent);
    section->setObjectName(QStringLiteral("remitDetail.compliance"));
    section->setStyleSheet(
        palette::sheet(QStringLiteral("#remitDetail\\.compliance { background: @orange96; border-radius: 14px; }")));
    auto* s = new QVBoxLayout(section);
    s->setContentsMargins(14, 12, 14, 12);
    auto* head = new QHBoxLayout;
    head->addWidget(finance::textLabel(RemitRecordText::get(language_, QStringLiteral("complianceTitle")),
        finance::look::kNearBlack, 15, 600, section));
    head->addStretch(1);
    const QString status = RemitOrder::complianceStatus(*compliance_);
    auto* state
        = badge(RemitRecordText::compliance(language_, status), RemitRecordText::complianceColor(status), section);
    state->setObjectName(QStringLiteral("remitDetail.complianceStatus"));
    head->addWidget(state);
    s->addLayout(head);
    // Only the exact word opens the document page.
    if (status == QLatin1String("pending")) {
        auto* submit = new QPushButton(RemitRecordText::get(language_, QStringLiteral("submitDocuments")), section);
        submit->setObjectName(QStringLiteral("remitDetail.submitDocuments"));
        submit->setFixedHeight(42);
        submit->setStyleSheet(palette::sheet(QStringLiteral("QPushButton { border: 1px solid @orange50; color: "
                                                            "@orange37; border-radius: 10px; background: @white; }")));
        s->addWidget(submit);
        connect(submit, &QPushButton::clicked, this, [this] { openCompliance(); });
    }
    return section;
}

void GlobalRemitDetailPage::openCompliance()
{
    shell::Navigator* navigator = kit::CustomPop::nearestNavigator(this);
    if (!navigator || !engine_)
        return;
    QPointer<GlobalRemitDetailPage> self(this);
    const QString orderNo = orderNo_;
    const QString language = language_;
    navigator->push(
        engine_.run([&] { return new GlobalRemitCompliancePage(orderNo, language); }), [self](const QVariant&) {
            if (self)
                self->loadDetail();
        });
}

} // namespace kyc
