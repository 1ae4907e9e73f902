#pragma once
// The room's background as the meeting server keeps it, a colour value and an
// image address: reading the colour value (a "#RRGGBB" colour or "preset:"
// and an animated preset's id), the catalogue of presets and solid colours
// (data/backgrounds.json), the host's change of it, and the layer that draws
// it under the room (the image, else the preset's animation, else the colour).
#include "os/Timer.h"

#include <QColor>
#include <QCoroTask>
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <optional>

namespace voiceroom {

class VoiceRoomPageState;
class VoiceRoomBgEffect;

struct BgEffectPreset {
    QString id;
    QString label; // a key of the app's texts
    QColor baseColor;
};

struct BgSolidColour {
    QString label; // a key of the app's texts
    QColor color;
    // "#" and six upper-case hexadecimal digits.
    QString value() const;
};

const QList<BgEffectPreset>& voiceRoomBgPresets();
const QList<BgSolidColour>& voiceRoomBgColours();
bool isVoiceRoomBgPreset(const std::optional<QString>& value);
std::optional<QString> voiceRoomBgPresetId(const std::optional<QString>& value);
std::optional<BgEffectPreset> bgPresetById(const std::optional<QString>& id);
QColor parseBgColor(const std::optional<QString>& value);

// Changes the room's background at once on this page and asks the server;
// "更换背景失败" when it refuses (the next snapshot brings its values back).
// A colour or preset also clears the image; an image keeps the colour.
// A picture from the network, null when it cannot be had (at most 20 MB).
QCoro::Task<QImage> fetchVoiceRoomImage(QString url);
QCoro::Task<void> applyVoiceRoomBackground(
    QPointer<VoiceRoomPageState> page, std::optional<QString> url, std::optional<QString> bgColor);

// The room's background, under everything on the room screen.
class VoiceRoomBackgroundLayer : public QWidget {
    Q_OBJECT
public:
    explicit VoiceRoomBackgroundLayer(VoiceRoomPageState* page, QWidget* parent = nullptr);
    // What is drawn now: "image", "preset:<id>" or the colour's name.
    QString showing() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    QCoro::Task<void> loadImage(QString url);

    QPointer<VoiceRoomPageState> page_;
    VoiceRoomBgEffect* effect_ = nullptr;
    QString effectId_;
    QString imageUrl_;
    QImage image_;
};

} // namespace voiceroom
