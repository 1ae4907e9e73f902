#pragma once
// The receive QR page: the signed-in user's payment QR code (the receive
// payload, ReceivePayload) on a card with the user's name and e-mail. The card
// grows from 90 % to full size once when the page opens; the page copies the
// user's id (the e-mail) and saves the card to the photo album.
// Names: "receiveQr.back", ".title", ".history", ".poster", ".name", ".email",
// ".qr", ".idLine", ".copy", ".save", ".animation".
#include "cards/CardsUi.h"
#include "cards/QrPosterSaver.h"

#include <QPointer>
#include <QWidget>
#include <optional>

class QLabel;
class QPushButton;
class QVariantAnimation;

namespace cards {

class QrSymbolView;

class ReceiveQrPage : public CardsPage {
public:
    ReceiveQrPage(QString email, QString name, std::optional<QString> id = std::nullopt, QWidget* parent = nullptr);

    QString _qrData() const;
    QString _displayId() const { return email_; }
    void _savePoster();
    void _copyId();
    void _openRechargeHistory();
    QWidget* poster() const { return poster_; }

private:
    QString t(const char* key) const;
    void retranslate() override;
    void applyScale(double scale);

    QString email_;
    QString name_;
    std::optional<QString> id_;
    bool saving_ = false;

    QVariantAnimation* _animationController = nullptr;
    QLabel* title_ = nullptr;
    QPushButton* history_ = nullptr;
    QWidget* scaleFrame_ = nullptr;
    QPointer<PosterBoundary> poster_;
    QLabel* cardLabel_ = nullptr;
    QLabel* hint_ = nullptr;
    QLabel* idLine_ = nullptr;
    QPushButton* copy_ = nullptr;
    QPushButton* save_ = nullptr;
};

} // namespace cards
