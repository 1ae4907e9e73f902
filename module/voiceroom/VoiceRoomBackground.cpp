#include "VoiceRoomBackground.h"

#include "VoiceRoomBgEffect.h"
#include "VoiceRoomPageState.h"
#include "kit/Palette.h"
#include "os/Network.h"
#include "os/Wakeup.h"
#include "shell/AppStrings.h"
#include "voiceroom_backgrounds_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>

namespace voiceroom {
namespace {

constexpr qint64 kMaxImageBytes = 20 * 1024 * 1024;

QColor argb(const QJsonValue& value)
{
    return QColor::fromRgba(QRgb(value.toString().toUInt(nullptr, 16)));
}

QJsonObject table()
{
    return QJsonDocument::fromJson(QByteArray(kVoiceRoomBackgroundsJson)).object();
}

} // namespace

QString BgSolidColour::value() const
{
    return QStringLiteral("#%1%2%3")
        .arg(color.red(), 2, 16, QLatin1Char('0'))
        .arg(color.green(), 2, 16, QLatin1Char('0'))
        .arg(color.blue(), 2, 16, QLatin1Char('0'))
        .toUpper();
}

const QList<BgEffectPreset>& voiceRoomBgPresets()
{
    static const QList<BgEffectPreset> presets = [] {
        QList<BgEffectPreset> out;
        for (const QJsonValue& row : table().value(QStringLiteral("presets")).toArray())
            out.append({ row[QStringLiteral("id")].toString(), row[QStringLiteral("label")].toString(),
                argb(row[QStringLiteral("baseColor")]) });
        return out;
    }();
    return presets;
}

const QList<BgSolidColour>& voiceRoomBgColours()
{
    static const QList<BgSolidColour> colours = [] {
        QList<BgSolidColour> out;
        for (const QJsonValue& row : table().value(QStringLiteral("colours")).toArray())
            out.append({ row[QStringLiteral("label")].toString(), argb(row[QStringLiteral("color")]) });
        return out;
    }();
    return colours;
}

bool isVoiceRoomBgPreset(const std::optional<QString>& value)
{
    return value && value->startsWith(QLatin1String("preset:"));
}

std::optional<QString> voiceRoomBgPresetId(const std::optional<QString>& value)
{
    if (!isVoiceRoomBgPreset(value))
        return std::nullopt;
    return value->mid(7);
}

std::optional<BgEffectPreset> bgPresetById(const std::optional<QString>& id)
{
    if (!id || id->isEmpty())
        return std::nullopt;
    for (const BgEffectPreset& preset : voiceRoomBgPresets())
        if (preset.id == *id)
            return preset;
    return std::nullopt;
}

QColor parseBgColor(const std::optional<QString>& value)
{
    if (!value || value->isEmpty())
        return QColor(palette::voiceRoomB::defaultBg);
    if (isVoiceRoomBgPreset(value)) {
        const std::optional<BgEffectPreset> preset = bgPresetById(voiceRoomBgPresetId(value));
        return preset ? preset->baseColor : QColor(palette::voiceRoomB::defaultBg);
    }
    // "FF" in front: six digits are opaque, eight keep their own alpha.
    QString digits = *value;
    digits.remove(QLatin1Char('#'));
    bool ok = false;
    const quint64 number = (QStringLiteral("FF") + digits).toULongLong(&ok, 16);
    if (!ok)
        return QColor(palette::voiceRoomB::defaultBg);
    return QColor::fromRgba(QRgb(number & 0xFFFFFFFFu));
}

QCoro::Task<void> applyVoiceRoomBackground(
    QPointer<VoiceRoomPageState> page, std::optional<QString> url, std::optional<QString> bgColor)
{
    if (!page || page->meetingId().isEmpty())
        co_return;
    if (bgColor)
        page->_bgColor = bgColor;
    if (url)
        page->_bgImage = url;
    else if (bgColor)
        page->_bgImage.reset();
    emit page->changed();
    const bool updated = co_await page->api().updateVoiceRoomBackground(page->meetingId(), page->_myId(), bgColor, url);
    if (page && !updated)
        emit page->message(shell::S().text(QStringLiteral("voiceroom.b.bgFailed")));
}

VoiceRoomBackgroundLayer::VoiceRoomBackgroundLayer(VoiceRoomPageState* page, QWidget* parent)
    : QWidget(parent)
    , page_(page)
{
    setObjectName(QStringLiteral("voiceRoomBackground.layer"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (page)
        connect(page, &VoiceRoomPageState::changed, this, &VoiceRoomBackgroundLayer::refresh);
    refresh();
}

QString VoiceRoomBackgroundLayer::showing() const
{
    if (!imageUrl_.isEmpty() && !image_.isNull())
        return QStringLiteral("image");
    if (effect_)
        return QStringLiteral("preset:") + effectId_;
    return parseBgColor(page_ ? page_->_bgColor : std::nullopt).name();
}

void VoiceRoomBackgroundLayer::refresh()
{
    const std::optional<QString> colour = page_ ? page_->_bgColor : std::nullopt;
    const QString imageUrl = page_ && page_->_bgImage ? page_->_bgImage->trimmed() : QString();
    if (imageUrl != imageUrl_) {
        imageUrl_ = imageUrl;
        image_ = QImage();
        if (!imageUrl.isEmpty())
            loadImage(imageUrl);
    }
    // The preset's animation runs only while no image covers it.
    const std::optional<BgEffectPreset> preset = bgPresetById(voiceRoomBgPresetId(colour));
    const QString wanted = preset && imageUrl_.isEmpty() ? preset->id : QString();
    if (wanted != effectId_) {
        delete effect_;
        effect_ = nullptr;
        effectId_ = wanted;
        if (!wanted.isEmpty()) {
            effect_ = new VoiceRoomBgEffect(wanted, this);
            effect_->setGeometry(rect());
            effect_->show();
        }
    }
    update();
}

QCoro::Task<QImage> fetchVoiceRoomImage(QString url)
{
    net::AccessManager manager;
    net::Request request { QUrl(url) };
    request.setTransferTimeout(15000);
    net::Reply* reply = manager.get(request);
    QObject::connect(reply, &net::Reply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > kMaxImageBytes)
            reply->abort();
    });
    if (!reply->isFinished() && !co_await untilSignal(reply, &net::Reply::finished))
        co_return QImage();
    reply->deleteLater();
    if (reply->error() != net::Reply::NoError)
        co_return QImage();
    co_return QImage::fromData(reply->readAll());
}

QCoro::Task<void> VoiceRoomBackgroundLayer::loadImage(QString url)
{
    QPointer<VoiceRoomBackgroundLayer> self(this);
    const QImage image = co_await fetchVoiceRoomImage(url);
    if (!self || url != imageUrl_)
        co_return;
    if (image.isNull())
        co_return; // the colour stays under it
    image_ = image;
    update();
}

void VoiceRoomBackgroundLayer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (effect_)
        effect_->setGeometry(rect());
}

void VoiceRoomBackgroundLayer::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), parseBgColor(page_ ? page_->_bgColor : std::nullopt));
    if (!image_.isNull()) {
        // Cover: fill the area, cropping what falls outside.
        const QSize scaled = image_.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
        const QRect target(
            (width() - scaled.width()) / 2, (height() - scaled.height()) / 2, scaled.width(), scaled.height());
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(target, image_);
    }
}

} // namespace voiceroom
