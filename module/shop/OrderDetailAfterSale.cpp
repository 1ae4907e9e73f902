// The after-sale part of the order detail: the records of every sub-order
// with the merchant's replies and return contact, the application with its
// evidence pictures, the cancellation and the return waybill.
#include "AfterSale.h"
#include "AfterSaleDialogs.h"
#include "OrderDetailPage.h"
#include "ShopCalls.h"
#include "ShopJson.h"
#include "ShopLook.h"
#include "ShopPicture.h"
#include "finance/FinanceCalls.h"
#include "kit/FinanceLook.h"
#include "kit/Palette.h"
#include "os/JsonRead.h"
#include "shell/AppStrings.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace shop {
namespace {

const QString kMallChannel = QStringLiteral("com.oru.chat/mall");

struct PickFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// "pickImage" on the mall channel, the finance channel when the mall has no
// handler for it; the paths it answered.
QCoro::Task<QStringList> pickFromHost(shell::EngineRef engine, QString source)
{
    const QVariantMap arguments { { QStringLiteral("source"), source } };
    const veneer::MethodResponse mall
        = co_await finance::callEngineHost(engine, kMallChannel, QStringLiteral("pickImage"), arguments);
    if (mall.isSuccess())
        co_return AfterSale::pickedPaths(mall.value);
    if (mall.isError())
        throw PickFailure(
            (mall.message.isEmpty() ? shell::S().text(QStringLiteral("shop.afterSale.pickFailed")) : mall.message)
                .toStdString());
    const veneer::MethodResponse fallback
        = co_await finance::callFinanceHost(engine, QStringLiteral("pickImage"), arguments);
    if (fallback.isSuccess())
        co_return AfterSale::pickedPaths(fallback.value);
    if (fallback.isMissing())
        throw PickFailure(shell::S().text(QStringLiteral("shop.afterSale.pickUnavailable")).toStdString());
    throw PickFailure(QStringLiteral("PlatformException(%1, %2)").arg(fallback.code, fallback.message).toStdString());
}

} // namespace

QWidget* OrderDetailPage::_buildAfterSaleSection(QWidget* parent)
{
    QList<QJsonObject> withRecords;
    for (const QJsonObject& sub : state_.subOrders()) {
        if (!sub.value(QStringLiteral("orderRefundList")).toArray().isEmpty())
            withRecords.append(sub);
    }
    if (withRecords.isEmpty())
        return nullptr;
    auto* section = new QWidget(parent);
    section->setObjectName(QStringLiteral("afterSale"));
    auto* sectionLayout = new QVBoxLayout(section);
    sectionLayout->setContentsMargins(0, 0, 0, 0);
    sectionLayout->addWidget(look::label(QStringLiteral("afterSale.heading"),
        shell::S().text(QStringLiteral("shop.afterSale.records")), look::kText, 15, section, 600));
    for (int c = 0; c < withRecords.size(); ++c) {
        const QJsonObject& sub = withRecords[c];
        const QString subId = JsonRead::text(sub, "id").value_or(QString());
        const QJsonValue status = sub.value(QStringLiteral("expressStatus"));
        const bool agreed = status.isDouble() && status.toDouble() == 7.0;
        const QJsonArray records = sub.value(QStringLiteral("orderRefundList")).toArray();
        const int latest = AfterSale::_findLatestRefundIndex(records);
        const std::optional<QJsonObject> returnInfo
            = AfterSale::_parseRefundExpressInfo(sub.value(QStringLiteral("orderRefundExpressInfo")));
        QWidget* box = nullptr;
        QVBoxLayout* column = look::card(QStringLiteral("afterSale.card%1").arg(c), section, &box);
        const auto waybillButton = [&](const QString& name, const QString& text) {
            QPushButton* b = look::flatButton(name,
                state_.submittingExpress ? shell::S().text(QStringLiteral("shop.afterSale.submitting")) : text,
                palette::sheet(QStringLiteral(
                    "QPushButton { color: @white; background: @shop.accent; border: none; border-radius: 18px; "
                    "padding: 8px; font-size: 14px; }"
                    "QPushButton:disabled { background: @blue83; }")),
                box);
            b->setEnabled(!state_.submittingExpress);
            connect(b, &QPushButton::clicked, this, [this, subId, records, returnInfo] {
                openWaybillDialog(subId, records, returnInfo.value_or(QJsonObject()));
            });
            return b;
        };
        for (int i = 0; i < records.size(); ++i) {
            const QJsonObject record = records[i].toObject();
            const QString prefix = QStringLiteral("afterSale.card%1.record%2").arg(c).arg(i);
            const QString reason = JsonRead::text(record, "reason").value_or(QString());
            column->addWidget(look::label(prefix + QStringLiteral(".reason"),
                shell::S().text(QStringLiteral("shop.afterSale.reasonLabel"))
                    + (reason.isEmpty() && !record.contains("reason") ? QStringLiteral("-") : reason),
                look::kText, 13, box));
            const QString created = AfterSale::_formatTimestamp(record.value(QStringLiteral("createTime")));
            if (!created.isEmpty())
                column->addWidget(look::label(prefix + QStringLiteral(".createTime"),
                    shell::S().text(QStringLiteral("shop.afterSale.appliedAt")) + created, look::kGrey, 12, box));
            const QString reply = JsonRead::text(record, "reply").value_or(QString());
            if (!reply.isEmpty())
                column->addWidget(look::label(prefix + QStringLiteral(".reply"),
                    shell::S().text(QStringLiteral("shop.afterSale.merchantReply")) + reply, look::kText, 13, box));
            const QString replied = AfterSale::_formatTimestamp(record.value(QStringLiteral("replyTime")));
            if (!replied.isEmpty())
                column->addWidget(look::label(prefix + QStringLiteral(".replyTime"),
                    shell::S().text(QStringLiteral("shop.afterSale.repliedAt")) + replied, look::kGrey, 12, box));
            const QString name = JsonRead::text(record, "refundContactName").value_or(QString());
            const QString phone = JsonRead::text(record, "refundPhone").value_or(QString());
            const QString address = JsonRead::text(record, "refundAddress").value_or(QString());
            if (!name.isEmpty() || !phone.isEmpty() || !address.isEmpty()) {
                auto* contact = new QWidget(box);
                contact->setObjectName(prefix + QStringLiteral(".contact"));
                contact->setAttribute(Qt::WA_StyledBackground);
                contact->setStyleSheet(
                    palette::sheet(QStringLiteral("QWidget#%1 { background: @cardFill; border-radius: 8px; }"))
                        .arg(QString(contact->objectName()).replace(QLatin1Char('.'), QStringLiteral("\\."))));
                auto* lines = new QVBoxLayout(contact);
                if (!name.isEmpty())
                    lines->addWidget(look::label(prefix + QStringLiteral(".contactName"),
                        shell::S().text(QStringLiteral("shop.afterSale.returnContact")) + name, look::kText, 13,
                        contact));
                if (!phone.isEmpty())
                    lines->addWidget(look::label(prefix + QStringLiteral(".contactPhone"),
                        shell::S().text(QStringLiteral("shop.afterSale.returnPhone")) + phone, look::kText, 13,
                        contact));
                if (!address.isEmpty()) {
                    QLabel* a = look::label(prefix + QStringLiteral(".contactAddress"),
                        shell::S().text(QStringLiteral("shop.afterSale.returnAddress")) + address, look::kText, 13,
                        contact);
                    a->setWordWrap(true);
                    lines->addWidget(a);
                }
                QPushButton* copy = look::flatButton(prefix + QStringLiteral(".copyContact"),
                    shell::S().text(QStringLiteral("shop.afterSale.copyContact")),
                    palette::sheet(QStringLiteral("color: @shop.accent; border: none; background: transparent; "
                                                  "font-size: 13px; text-align: left;")),
                    contact);
                connect(copy, &QPushButton::clicked, this, [this, record] {
                    QApplication::clipboard()->setText(AfterSale::contactText(record));
                    notice(shell::S().text(QStringLiteral("shop.afterSale.contactCopied")));
                });
                lines->addWidget(copy, 0, Qt::AlignLeft);
                column->addWidget(contact);
            }
            if (i == latest && agreed)
                column->addWidget(waybillButton(prefix + QStringLiteral(".sendWaybill"),
                    shell::S().text(QStringLiteral("shop.afterSale.fillReturn"))));
            const QStringList pictures = AfterSale::_parseImageUrls(record.value(QStringLiteral("imagesUrl")));
            if (!pictures.isEmpty()) {
                auto* thumbs = new QHBoxLayout;
                for (int p = 0; p < pictures.size(); ++p) {
                    auto* thumb = new ShopPicture(70, 70, 6, box);
                    thumb->setObjectName(prefix + QStringLiteral(".picture%1").arg(p));
                    thumb->setUrl(pictures[p]);
                    finance::onTap(
                        thumb, [this, url = pictures[p]] { AfterSaleDialogs::_showImagePreview(this, url); });
                    thumbs->addWidget(thumb);
                }
                thumbs->addStretch();
                column->addLayout(thumbs);
            }
            if (i + 1 < records.size())
                column->addWidget(look::divider(box));
        }
        if (returnInfo) {
            auto* sent = new QWidget(box);
            const QString prefix = QStringLiteral("afterSale.card%1.returnExpress").arg(c);
            sent->setObjectName(prefix);
            sent->setAttribute(Qt::WA_StyledBackground);
            sent->setStyleSheet(
                palette::sheet(QStringLiteral("QWidget#%1 { background: @shop.optionFill; border-radius: 8px; }"))
                    .arg(QString(prefix).replace(QLatin1Char('.'), QStringLiteral("\\."))));
            auto* lines = new QVBoxLayout(sent);
            lines->addWidget(look::label(prefix + QStringLiteral(".heading"),
                shell::S().text(QStringLiteral("shop.afterSale.returnInfo")), look::kText, 13, sent, 600));
            const char* const rows[] = { "expressCompany", "expressNumber", "contactName", "phone", "address" };
            const shell::AppStrings s = shell::S();
            for (const char* key : rows) {
                const QString value = JsonRead::text(*returnInfo, key).value_or(QString());
                if (!value.isEmpty())
                    lines->addWidget(look::label(prefix + QLatin1Char('.') + QLatin1String(key),
                        s.text(QStringLiteral("shop.returnInfo.") + QLatin1String(key)) + value, look::kText, 13,
                        sent));
            }
            if (agreed)
                lines->addWidget(waybillButton(
                    prefix + QStringLiteral(".change"), shell::S().text(QStringLiteral("shop.afterSale.editReturn"))));
            column->addWidget(sent);
        }
        sectionLayout->addWidget(box);
    }
    return section;
}

bool OrderDetailPage::afterAction(
    const shellapi::ApiReply& reply, const QString& done, const QString& refused, const QString& failed)
{
    if (!reply.ok) {
        notice(failed);
        // Unanswered, the shop may have carried it out all the same: the
        // order as the shop now holds it decides what the buyer may do next,
        // rather than the state from before (an application sent twice).
        _loadOrderDetail();
    } else if (isShopSuccess(reply.body)) {
        notice(done);
        _loadOrderDetail();
        return true;
    } else {
        const QString msg = reply.body.value(QStringLiteral("msg")).toString();
        notice(msg.isEmpty() ? refused : msg);
    }
    return false;
}

QCoro::Task<void> OrderDetailPage::_applyRefund()
{
    if (state_.applyingRefund)
        co_return;
    QPointer<OrderDetailPage> self(this);
    const shell::EngineRef engine = engine_;
    AfterSaleDialogs::Pick pick = [self, engine]() -> QCoro::Task<QStringList> {
        if (!self)
            co_return QStringList();
        const QString source = co_await AfterSaleDialogs::chooseImageSource(self);
        if (source.isEmpty())
            co_return QStringList();
        co_return co_await pickFromHost(engine, source);
    };
    AfterSaleDialogs::Upload upload = [engine](QString path) -> QCoro::Task<AfterSale::Upload> {
        const shellapi::ApiReply reply
            = co_await shopCall(engine, [path](shellapi::ApiService& api) { return api.uploadRefundImage(path); });
        co_return AfterSale::uploadedUrl(reply);
    };
    const std::optional<QJsonObject> application
        = co_await AfterSaleDialogs::_showApplyRefundFormDialog(this, pick, upload, state_.unsentApplication);
    if (!self || !application || state_.applyingRefund)
        co_return;
    state_.applyingRefund = true;
    renderBottomBar();
    const QString subId = state_.subOrderId();
    if (subId.isEmpty()) {
        notice(shell::S().text(QStringLiteral("shop.afterSale.applyNoSubOrder")));
    } else {
        const QJsonObject body = AfterSale::applyBody(subId, *application);
        const shellapi::ApiReply reply
            = co_await shopCall(engine_, [body](shellapi::ApiService& api) { return api.applyRefund(body); });
        if (!self)
            co_return;
        if (afterAction(reply, shell::S().text(QStringLiteral("shop.afterSale.applied")),
                shell::S().text(QStringLiteral("shop.afterSale.applyFailed")),
                shell::S().text(QStringLiteral("shop.afterSale.applyFailedRetry"))))
            state_.unsentApplication.reset();
        else
            state_.unsentApplication = *application;
    }
    state_.applyingRefund = false;
    renderBottomBar();
}

QCoro::Task<void> OrderDetailPage::_cancelRefund()
{
    QPointer<OrderDetailPage> self(this);
    const bool yes = co_await AfterSaleDialogs::confirmCancel(this);
    if (!self || !yes)
        co_return;
    const QString subId = state_.subOrderId();
    if (subId.isEmpty()) {
        notice(shell::S().text(QStringLiteral("shop.afterSale.cancelNoSubOrder")));
        co_return;
    }
    const shellapi::ApiReply reply
        = co_await shopCall(engine_, [subId](shellapi::ApiService& api) { return api.cancelRefund(subId); });
    if (!self)
        co_return;
    afterAction(reply, shell::S().text(QStringLiteral("shop.afterSale.cancelled")),
        shell::S().text(QStringLiteral("shop.afterSale.cancelFailed")),
        shell::S().text(QStringLiteral("shop.afterSale.cancelFailedRetry")));
}

QCoro::Task<void> OrderDetailPage::openWaybillDialog(QString orderSubId, QJsonArray records, QJsonObject returnInfo)
{
    QPointer<OrderDetailPage> self(this);
    const std::optional<QJsonObject> info
        = returnInfo.isEmpty() ? std::nullopt : std::optional<QJsonObject>(returnInfo);
    const bool unsent = state_.unsentWaybill && state_.unsentWaybill->first == orderSubId;
    const std::optional<AfterSale::Waybill> form = co_await AfterSaleDialogs::_showAddRefundExpressDialog(
        this, unsent ? state_.unsentWaybill->second : AfterSale::prefill(records, info));
    if (!self || !form)
        co_return;
    const std::optional<QJsonObject> body = AfterSale::waybillBody(orderSubId, *form);
    if (!body)
        co_return;
    const bool taken = co_await _submitRefundExpress(*body);
    if (!self)
        co_return;
    if (taken)
        state_.unsentWaybill.reset();
    else
        state_.unsentWaybill = std::pair(orderSubId, *form);
}

QCoro::Task<bool> OrderDetailPage::_submitRefundExpress(QJsonObject form)
{
    if (state_.submittingExpress)
        co_return false;
    QPointer<OrderDetailPage> self(this);
    state_.submittingExpress = true;
    render();
    const shellapi::ApiReply reply = co_await shopCall(
        engine_, [form](shellapi::ApiService& api) { return api.addExpressAfterRefundAgree(form); });
    if (!self)
        co_return false;
    const bool taken = afterAction(reply, shell::S().text(QStringLiteral("shop.afterSale.returnSaved")),
        shell::S().text(QStringLiteral("shop.afterSale.returnSaveFailed")),
        shell::S().text(QStringLiteral("shop.afterSale.returnSaveFailedRetry")));
    state_.submittingExpress = false;
    render();
    co_return taken;
}

} // namespace shop
