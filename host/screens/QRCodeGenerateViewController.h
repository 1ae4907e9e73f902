#pragma once
// The QR card: the logged-in user's (add-user text, avatar as the QR's logo,
// sex icon) or a group's (join-group text shared by the logged-in user). The
// more menu saves the card as a picture or opens the scanner.
// Widgets: "qrCard.name", "qrCard.desc", "qrCard.sex", "qrCard.qr", "qrCard.logo",
// "qrCard.hint", "qrCard.avatar"; the more button is the navigation bar's right
// button. Main thread only.
#include "screens/CommonViewController.h"

#include <QImage>

class QLabel;

class QRCodeGenerateViewController : public CommonViewController {
    Q_OBJECT
public:
    QRCodeGenerateViewController(const QString& scheme, const QString& id, QObject* parent = nullptr);

    QString schemeFromIntent() const { return scheme_; }
    QString idFromIntent() const { return id_; }
    // The text the QR carries.
    QString qrText() const { return qrText_; }
    QImage qrImage() const { return qrImage_; }

    void refreshDatas();
    void gotoMore();
    // Draws the card and saves it to the photo album; "保存成功" or "保存失败".
    void saveImage();

protected:
    void viewDidLoad() override;

private:
    void initGUI();
    void loadAvatar();

    QString scheme_;
    QString id_;
    QString qrText_;
    QImage qrImage_;
    QWidget* card_ = nullptr;
    QLabel* avatar_ = nullptr;
    QLabel* name_ = nullptr;
    QLabel* sex_ = nullptr;
    QLabel* desc_ = nullptr;
    QLabel* qr_ = nullptr;
    QLabel* logo_ = nullptr;
    QLabel* hint_ = nullptr;
};
