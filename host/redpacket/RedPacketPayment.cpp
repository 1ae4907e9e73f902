#include "redpacket/RedPacketPayment.h"

#include "im/rest/HttpRestHelper.h"
#include "os/JsonRead.h"
#include "os/Log.h"
#include "redpacket/RedPacketTexts.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QPushButton>

using redpackettexts::text;

namespace {
std::optional<QJsonObject> objectOf(const QString& reply)
{
    QJsonParseError error {};
    const QJsonDocument doc = QJsonDocument::fromJson(reply.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

std::optional<qint64> integerOf(const QJsonObject& o, const char* key)
{
    return JsonRead::int64(o.value(QLatin1String(key)), JsonRead::NumericText);
}
} // namespace

RedPacketPayment::RedPacketPayment(std::function<QString()> token, QObject* parent)
    : QObject(parent)
    , token_(std::move(token))
{
    paymentCheckTimer_.setCallback([this] { checkPaymentStatus(); });
}

std::optional<QString> RedPacketPayment::createError(bool ok, const QString& reply, const char* networkKey)
{
    if (!ok)
        return text(networkKey);
    const std::optional<QJsonObject> o = objectOf(reply);
    if (!o)
        return text("err_parse");
    if (integerOf(*o, "code").value_or(-1) != 0) {
        const QString message = JsonRead::text(*o, QStringLiteral("message"), JsonRead::Strings).value_or(QString());
        return message.isEmpty() ? text("err_create") : message;
    }
    return std::nullopt;
}

int RedPacketPayment::paidStatus(bool ok, const QString& reply)
{
    const std::optional<QJsonObject> o = ok ? objectOf(reply) : std::nullopt;
    if (!o || integerOf(*o, "code") != 0)
        return 0;
    const qint64 status = integerOf(*o, "status").value_or(0);
    return status >= 1 && status <= 3 ? int(status) : 0;
}

void RedPacketPayment::start(const RedPacketSendRules::CreateRequest& r,
    std::function<RedPacketContent(const QString& packetId, const QString& tradeNo)> content)
{
    paymentCheckTimer_.stop();
    const int round = ++round_;
    if (!unsettled_) {
        content_ = std::move(content);
        create(r);
        return;
    }
    setState(State::Creating);
    QPointer<RedPacketPayment> weak(this);
    HttpRestHelper::sharedInstance().queryRedPacketStatus(
        pendingPacketId_, token_ ? token_() : QString(),
        [weak, round, r, content](bool ok, const QString& reply, RestOutcome) mutable {
            if (!weak || round != weak->round_ || weak->state_ != State::Creating)
                return;
            const int status = paidStatus(ok, reply);
            if (status == 3) {
                Log::info(
                    QStringLiteral("【红包】超时的红包已过期，重新创建: packetId=%1").arg(weak->pendingPacketId_));
                weak->unsettled_ = false;
                weak->content_ = std::move(content);
                weak->create(r);
            } else if (status == 1 || status == 2) {
                Log::info(QStringLiteral("【红包】超时的红包已支付: packetId=%1").arg(weak->pendingPacketId_));
                weak->unsettled_ = false;
                weak->succeed(weak->content_ ? weak->content_(weak->pendingPacketId_, weak->pendingTradeNo_).toJson()
                                             : QString());
            } else {
                Log::info(
                    QStringLiteral("【红包】超时的红包仍未结算，继续等待: packetId=%1").arg(weak->pendingPacketId_));
                weak->unsettled_ = false;
                weak->checkCount_ = 0;
                weak->setState(State::Waiting);
                weak->paymentCheckTimer_.start(kCheckIntervalMs, true);
            }
        },
        nullptr);
}

void RedPacketPayment::create(const RedPacketSendRules::CreateRequest& r)
{
    const int round = round_;
    setState(State::Creating);
    QPointer<RedPacketPayment> weak(this);
    auto done = [weak, round](bool ok, const QString& reply, RestOutcome) {
        if (weak)
            weak->handleCreateResponse(ok, reply, round);
    };
    HttpRestHelper& rest = HttpRestHelper::sharedInstance();
    if (r.inGroup)
        rest.createGroupRedPacket(r.toId, r.amount, r.currency, r.count, r.type, r.exclusiveUid, r.message,
            r.paymentMethod, r.imUid, r.tolvanaToken, done, nullptr);
    else
        rest.createRedPacket(r.toId, r.amount, r.currency, r.count, r.type, r.message, r.paymentMethod, r.imUid,
            r.tolvanaToken, done, nullptr);
}

void RedPacketPayment::handleCreateResponse(bool ok, const QString& reply, int round)
{
    if (round != round_ || state_ != State::Creating)
        return;
    if (const std::optional<QString> error = createError(ok, reply, policy_.networkKey)) {
        fail(*error);
        return;
    }
    const QJsonObject o = *objectOf(reply);
    pendingPacketId_ = JsonRead::text(o, QStringLiteral("packet_id")).value_or(QString());
    pendingTradeNo_ = JsonRead::text(o, QStringLiteral("trade_no")).value_or(QString());
    Log::info(QStringLiteral("【红包】创建成功: packetId=%1, tradeNo=%2").arg(pendingPacketId_, pendingTradeNo_));
    checkCount_ = 0;
    setState(State::Waiting);
    paymentCheckTimer_.start(kCheckIntervalMs, true);
    if (policy_.firstCheckAtOnce)
        checkPaymentStatus();
}

void RedPacketPayment::checkPaymentStatus()
{
    if (state_ != State::Waiting)
        return;
    if (++checkCount_ > policy_.maxChecks) {
        unsettled_ = true;
        fail(text(policy_.timeoutKey));
        return;
    }
    QPointer<RedPacketPayment> weak(this);
    const int round = round_;
    HttpRestHelper::sharedInstance().queryRedPacketStatus(
        pendingPacketId_, token_ ? token_() : QString(),
        [weak, round](bool ok, const QString& reply, RestOutcome) {
            if (!weak || round != weak->round_ || weak->state_ != State::Waiting)
                return;
            const int status = paidStatus(ok, reply);
            if (status == 3) {
                weak->fail(text("expired"));
            } else if (status == 1 || status == 2) {
                weak->succeed(weak->content_ ? weak->content_(weak->pendingPacketId_, weak->pendingTradeNo_).toJson()
                                             : QString());
            }
        },
        nullptr);
}

void RedPacketPayment::showOnSendButton(State state, QPushButton* button)
{
    button->setEnabled(state == State::Idle || state == State::Done);
    button->setText(state == State::Creating ? text("processing")
            : state == State::Waiting        ? text("waiting")
                                             : text("send"));
}

void RedPacketPayment::release(std::function<void(const QString& json)> handOver)
{
    if (state_ != State::Creating && state_ != State::Waiting) {
        paymentCheckTimer_.stop();
        ++round_;
        return;
    }
    Log::info(QStringLiteral("【红包】面板已关闭，继续等待支付: packetId=%1").arg(pendingPacketId_));
    released_ = true;
    handOver_ = std::move(handOver);
    setParent(nullptr);
}

void RedPacketPayment::fail(const QString& message)
{
    paymentCheckTimer_.stop();
    setState(State::Idle);
    if (released_) {
        Log::info(QStringLiteral("【红包】未发出: packetId=%1, %2").arg(pendingPacketId_, message));
        deleteLater();
        return;
    }
    emit failed(message);
}

void RedPacketPayment::succeed(const QString& json)
{
    paymentCheckTimer_.stop();
    setState(State::Done);
    if (released_) {
        if (handOver_)
            handOver_(json);
        deleteLater();
        return;
    }
    emit paid(json);
}

void RedPacketPayment::setState(State state)
{
    if (state_ == state)
        return;
    state_ = state;
    emit stateChanged();
}
