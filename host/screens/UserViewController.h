#pragma once
// The local user's own profile ("个人中心"): avatar (tap: shown large; button:
// changed from camera or album), id, nickname, e-mail, sex, what's-up text and
// caption, the counts of profile photos and voices with their new-function
// marks, and the entries to the field editing screen, the photo and voice
// lists, the own QR card, the password change and the account deletion. It
// reads the local user record at each appearance. Main thread only.
//
// Widgets: "user.avatar", "user.changeAvatar", "user.uid", "user.email"
// (labels); rows "user.nickname", "user.sex", "user.whatsUp", "user.caption",
// "user.photos", "user.voices", "user.myQR", "user.password",
// "user.deleteAccount", each with a ".value" label; "user.photos.count",
// "user.voices.count", "user.photos.new", "user.voices.new".
#include "app/ScreenHostServices.h"
#include "ui/ViewController.h"

#include <functional>
#include <memory>

class QLabel;
class QVBoxLayout;

class UserViewController : public ViewController, public ImagePickerDelegate {
    Q_OBJECT
public:
    explicit UserViewController(QObject* parent = nullptr);
    ~UserViewController() override;

    // Routes the router's "UserViewController" entry to this screen.
    static void install();
    // The what's-up and caption lines as shown: the text, or its placeholder
    // when empty (absent, null or only white space).
    static QString whatsUpLine(const QString& whatsUp);
    static QString captionLine(const QString& userDesc);

    void clickAvatar();
    void clickDeleteAccount();
    void processImagePickerComplete(const QImage& image, const QString& tag) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void initGUI();
    QWidget* addRow(QVBoxLayout* column, const QString& name, const QString& titleKey, std::function<void()> onTap,
        QLabel** value = nullptr);
    void loadAvatar();
    void refreshDatas();
    void refreshNewFlag();
    void loadPhotosAndVoicesCount();

    std::unique_ptr<ImagePicker> imagePickerWrapper_;
    QLabel* viewAvatar_ = nullptr;
    QLabel* viewUid_ = nullptr;
    QLabel* viewNickname_ = nullptr;
    QLabel* viewEmail_ = nullptr;
    QLabel* viewSex_ = nullptr;
    QLabel* viewWhatsup_ = nullptr;
    QLabel* viewOthercaption_ = nullptr;
    QLabel* viewPhotosCount_ = nullptr;
    QLabel* viewPVoiceCount_ = nullptr;
    QLabel* photosNewFlag_ = nullptr;
    QLabel* voicesNewFlag_ = nullptr;
};
