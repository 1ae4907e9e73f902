#pragma once
// The host's background sheet: fifteen animated presets, twelve solid colours
// and an uploaded picture. The room's current choice is marked; a tap closes
// the sheet and applies the choice for the whole room. Object names:
// "voiceRoomBackground.preset.<id>", "voiceRoomBackground.colour<i>",
// "voiceRoomBackground.upload". Below them the pictures uploaded on this
// device, "voiceRoomBackground.history<i>": a tap applies one, a long press
// asks ("voiceRoomBackground.deleteCancel", "voiceRoomBackground.deleteConfirm")
// and takes it off the list.
#include "VoiceRoomHistory.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace voiceroom {

class VoiceRoomPageState;

class VoiceRoomBackgroundPicker : public QWidget {
    Q_OBJECT
public:
    explicit VoiceRoomBackgroundPicker(
        VoiceRoomPageState* page, QList<VoiceRoomBgHistoryItem> history = {}, QWidget* parent = nullptr);
    // The platform's picture picker by default; a test hands a path.
    std::function<QString()> pickImage;
    // The tiles marked as the room's current choice.
    QStringList marked() const;
    QSize sizeHint() const override;
    // The long press on an uploaded picture: asks, and on yes forgets it and
    // opens the picker afresh.
    QCoro::Task<void> confirmDelete(QString url);

private:
    void choose(std::optional<QString> url, std::optional<QString> colour);
    QCoro::Task<void> upload();

    QPointer<VoiceRoomPageState> page_;
    QStringList marked_;
};

// The host sheet's background entry: nothing for anybody but the host.
void openVoiceRoomBackgroundPicker(VoiceRoomPageState* page, QWidget* context);
// Reads the picture history, then opens the sheet (host only).
QCoro::Task<void> showVoiceRoomBackgroundPicker(QPointer<VoiceRoomPageState> page, QPointer<QWidget> context);
// Picks a picture and makes it the room's background.
QCoro::Task<void> uploadVoiceRoomBackground(QPointer<VoiceRoomPageState> page, QString path);

} // namespace voiceroom
