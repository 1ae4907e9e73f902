#pragma once
// The signed-in user's own QR card: a poster with the avatar, the nickname,
// the id and a QR code of the add-user link ("94qo_sparrowtalk://add_user/"
// followed by the id; level H, the smallest version that holds it, round
// blue finder patterns, dark grey dots, the avatar over its middle), which
// the save button stores as an image in the photo album (the poster alone,
// at three times its size). Named "MyQrPage"; widgets "myQr.<widget>", the
// poster "myQr.poster", the code "myQr.code".
#include "shell/TranslatedPage.h"
#include "veneer/MethodResponse.h"

#include <QImage>
#include <QWidget>
#include <optional>

class QLabel;
class QPainter;
class QPushButton;

namespace media {
struct QrModules;
}

namespace companions {

class CachedAvatar;

// The poster saving of the QR pages: the marked area rendered at three times
// its size into the photo album. The failure's message, or none on success.
struct QrPosterSaver {
    static std::optional<QString> saveFromBoundary(QWidget* poster);
    // The poster as it would be stored; null when it is not shown.
    static QImage render(QWidget* poster);
};

class MyQrPage : public shell::TranslatedPage<QWidget> {
public:
    MyQrPage(const QString& uid, const QString& nickname, const QString& avatarUrl, QWidget* parent = nullptr);

    static QString qrData(const QString& uid);
    // The code as drawn on the card, without the avatar over its middle.
    static void paintCode(QPainter& painter, const QRectF& area, const media::QrModules& modules);

    QWidget* poster() const { return poster_; }
    bool isSaving() const { return saving_; }
    void savePoster();

protected:
    void retranslate() override;

private:
    QString uid_, nickname_, avatarUrl_;
    bool saving_ = false;
    QWidget* poster_ = nullptr;
    QLabel *title_ = nullptr, *name_ = nullptr, *id_ = nullptr, *explanation_ = nullptr, *hint_ = nullptr;
    QPushButton* save_ = nullptr;
};

} // namespace companions
