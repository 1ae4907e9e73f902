#include "VoiceRoomBootstrap.h"

#include "VoiceRoomAudioPlayback.h"
#include "VoiceRoomPage.h"
#include "api/HostCall.h"
#include "kit/KitWidgets.h"
#include "kit/Palette.h"
#include "kit/Spinner.h"
#include "meeting/api/MeetingInfo.h"
#include "os/Log.h"
#include "shell/AppStrings.h"
#include "veneer/MethodChannel.h"

#include <QJsonObject>
#include <QVBoxLayout>

namespace voiceroom {
namespace {

const QString kTag = QStringLiteral("【VoiceRoom/Bootstrap】");

// Answers one host call with the room's answer (the room may go meanwhile).
QCoro::Task<void> answer(QPointer<VoiceRoomPage> page, veneer::MethodCall call, veneer::MethodReply reply)
{
    if (!page) {
        reply.success(call.method == QLatin1String("onBackPressed") ? QVariant(false) : QVariant());
        co_return;
    }
    const QVariant value = co_await page->state()._onNativeMethodCall(call.method, call.arguments);
    reply.success(value);
}

QString textOf(const QVariant& value)
{
    return value.isNull() || !value.isValid() ? QString() : value.toString();
}

} // namespace

VoiceRoomBootstrap::VoiceRoomBootstrap(veneer::BinaryMessenger* messenger, QWidget* parent)
    : QWidget(parent)
    , messenger_(messenger)
    , native_(std::make_shared<ChannelVoiceRoomNative>(messenger))
    , meetingNative_(std::make_shared<ChannelVoiceRoomNative>(messenger, QStringLiteral("com.oru.chat/meeting")))
    , playback_(new VoiceRoomAudioPlayback(meetingNative_.get(), this))
{
    setObjectName(QStringLiteral("VoiceRoomBootstrap"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#VoiceRoomBootstrap { background: %1; }").arg(palette::voiceRoom::page.name()));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    spinner_ = new kit::Spinner(32, palette::voiceRoom::indigo, this);
    spinner_->setObjectName(QStringLiteral("bootstrapSpinner"));
    column->addWidget(spinner_, 0, Qt::AlignCenter);
    QPointer<VoiceRoomBootstrap> self(this);
    veneer::MethodChannel(messenger_, ChannelVoiceRoomNative::kChannel)
        .setMethodCallHandler([self](const veneer::MethodCall& call, veneer::MethodReply reply) {
            answer(self ? self->page_ : QPointer<VoiceRoomPage>(), call, std::move(reply));
        });
    _loadInitialData();
}

VoiceRoomBootstrap::~VoiceRoomBootstrap()
{
    // The page stops its playback on the way out: it goes before the playback.
    delete page_;
}

VoiceRoomPage* VoiceRoomBootstrap::page() const
{
    return page_;
}

QCoro::Task<void> VoiceRoomBootstrap::_loadInitialData()
{
    QPointer<VoiceRoomBootstrap> self(this);
    Log::info(kTag + QStringLiteral("_loadInitialData called"));
    const std::optional<QVariant> reply = co_await native_->invoke(QStringLiteral("getInitialData"));
    if (!self)
        co_return;
    if (!reply) {
        Log::warn(kTag + QStringLiteral("获取初始数据失败: no answer from the host"));
        showFailed();
        co_return;
    }
    Log::info(kTag
        + QStringLiteral("data type=%1 keys=%2 hasMeeting=%3")
            .arg(QString::fromLatin1(reply->typeName()), reply->toMap().keys().join(QLatin1Char(',')))
            .arg(reply->toMap().contains(QStringLiteral("meeting"))));
    if (reply->typeId() != QMetaType::QVariantMap) {
        Log::warn(kTag + QStringLiteral("WARNING: data is not Map or not mounted"));
        showFailed();
        co_return;
    }
    if (!showRoom(reply->toMap()))
        showFailed();
}

void VoiceRoomBootstrap::showFailed()
{
    if (!failed_) {
        failed_ = kit::failedLoadView(this, [self = QPointer<VoiceRoomBootstrap>(this)] {
            if (!self)
                return;
            self->failed_->hide();
            self->spinner_->show();
            self->_loadInitialData();
        });
        failed_->setObjectName(QStringLiteral("bootstrapFailed"));
        layout()->addWidget(failed_);
    }
    spinner_->hide();
    failed_->show();
}

bool VoiceRoomBootstrap::showRoom(const QVariantMap& data)
{
    const QVariant meetingValue = data.value(QStringLiteral("meeting"));
    if (meetingValue.isValid() && !meetingValue.isNull() && meetingValue.typeId() != QMetaType::QVariantMap) {
        Log::warn(kTag + QStringLiteral("获取初始数据失败: \"meeting\" is not a map"));
        return false;
    }
    QString error;
    const std::optional<MeetingInfo> meeting
        = MeetingInfo::fromJson(QJsonObject::fromVariantMap(meetingValue.toMap()), &error);
    if (!meeting) {
        Log::warn(kTag + QStringLiteral("获取初始数据失败: ") + error);
        return false;
    }
    // A room without an id can never be read: it would wait for ever.
    if (meeting->meetingId.value_or(QString()).isEmpty()) {
        Log::warn(kTag + QStringLiteral("获取初始数据失败: no meeting id"));
        return false;
    }
    VoiceRoomPage::Args args;
    args.meeting = *meeting;
    args.userId = textOf(data.value(QStringLiteral("userId")));
    args.nickname = textOf(data.value(QStringLiteral("nickname")));
    args.avatar = textOf(data.value(QStringLiteral("avatar")));
    Log::info(kTag
        + QStringLiteral("meetingId=%1 roomId=%2 userId=%3 nickname=%4")
            .arg(meeting->meetingId.value_or(QString()), meeting->roomId.value_or(QString()), args.userId,
                args.nickname));
    page_ = new VoiceRoomPage(std::move(args), native_, playback_, defaultVoiceRoomPageHooks(), this);
    delete spinner_;
    spinner_ = nullptr;
    delete failed_;
    failed_ = nullptr;
    layout()->addWidget(page_);
    return true;
}

QCoro::Task<bool> VoiceRoomNativeState::isVoiceRoomActive(veneer::BinaryMessenger* messenger)
{
    const veneer::MethodChannel channel(messenger, QStringLiteral("com.oru.chat/meeting"));
    const veneer::MethodResponse response = co_await shellapi::callHost(channel, QStringLiteral("isVoiceRoomActive"));
    co_return response.kind == veneer::MethodResponse::Kind::Success&& response.value.typeId()
        == QMetaType::Bool&& response.value.toBool();
}

} // namespace voiceroom
