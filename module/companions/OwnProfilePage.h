#pragma once
// The signed-in user's own IM profile: avatar (view, change and upload),
// nickname, id, status (what's up), description, sex, the numbers of profile
// photos and voice introductions, and the e-mail address. Edits go to the
// host over the mine channel and the full user data is read again after a
// successful one. The album, voice and QR pages are pushed from it. Pulled
// down it reloads; back in the foreground it reloads too. Named
// "ProfilePage"; widgets "ownProfile.<widget>", the edit sheet
// "ownProfile.sheet.<widget>", its menus and dialogs "ownProfile.<menu>.*".
#include "ProfileLibrary.h"
#include "kit/ElidedLabel.h"

#include <QPointer>

class QLabel;
class QScrollArea;
class QStackedLayout;

namespace companions {

class CachedAvatar;

// The length counter of the edit sheet turns red above nine tenths of the limit.
inline bool editCounterIsRed(int length, int maxLength)
{
    return length > 0.9 * maxLength;
}

class ProfilePage : public ProfileLibraryPage {
public:
    // uid may carry "ID:" before the id; email is shown as given.
    ProfilePage(const QString& uid, const QString& nickname, const QString& avatarUrl, const QString& email,
        QWidget* parent = nullptr);

    bool isLoading() const { return loading_; }
    bool isUploading() const { return uploading_; }
    QString uid() const { return uid_; }
    QString nickname() const { return nickname_; }
    QString sex() const { return sex_; }
    QString whatsUp() const { return whatsUp_; }
    QString userDesc() const { return userDesc_; }
    QString avatarUrl() const { return avatarUrl_; }
    int photoCount() const { return photoCount_; }
    int voiceCount() const { return voiceCount_; }

    enum class Field { nickname, whatsUp, userDesc };
    QCoro::Task<void> editText(Field field);
    QCoro::Task<void> editGender();
    QCoro::Task<void> onAvatarTap();
    QCoro::Task<void> refreshByPull();

protected:
    void retranslate() override;
    void handleBack() override;

private:
    QCoro::Task<void> loadFullUserInfo();
    QCoro::Task<void> loadProfileMediaCount();
    QCoro::Task<bool> callUpdate(QString method, QVariantMap arguments);
    QCoro::Task<void> editAvatar();
    QCoro::Task<void> openAlbum();
    QCoro::Task<void> openVoices();
    void openQrCard();
    void viewAvatarLarge();
    void showUploadingDialog(const QString& text);
    void hideUploadingDialog();
    // Neither shows once the page is no longer on screen (its screen was left
    // before the answer came).
    void showNotice(const QString& text)
    {
        if (isVisible())
            showMessage(text, false);
    }
    void showError(const QString& text)
    {
        if (isVisible())
            showMessage(text, true);
    }
    void refresh();
    QWidget* buildContent();

    QString uid_, nickname_, sex_ = QStringLiteral("1"), whatsUp_, userDesc_, avatarUrl_, email_;
    bool loading_ = true;
    bool uploading_ = false;
    int photoCount_ = 0, voiceCount_ = 0;
    bool countsRead_ = false, countsFailed_ = false;
    QPointer<QWidget> uploadDialog_;

    QStackedLayout* stack_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QPushButton* qr_ = nullptr;
    CachedAvatar* avatar_ = nullptr;
    QLabel* placeholder_ = nullptr;
    QLabel* badge_ = nullptr;
    kit::ElidedLabel* name_ = nullptr;
    QLabel *id_ = nullptr, *headerWhatsUp_ = nullptr;
    QHash<QString, QLabel*> labels_;
};

} // namespace companions
