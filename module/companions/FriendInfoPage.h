#pragma once
// One user's profile as the chat side knows it: the card, the remark details
// the local user keeps, the photo preview leading to the moments page, the
// send-message and call actions, and the menu to set the remark or remove
// the friend. Widgets "friendInfo.<widget>", the menu "friendInfo.menu.*",
// the removal dialog "friendInfo.dialog.*".
#include "CompanionPage.h"
#include "FriendInfoPageWrapper.h"

#include <functional>

class QLabel;
class QPushButton;

namespace companions {

class CachedAvatar;

struct FriendInfoActions {
    std::function<void()> chat, voiceCall, videoCall, back;
};

class FriendInfoPage : public CompanionPage {
public:
    FriendInfoPage(FriendBasics basics, FriendInfoActions actions, QWidget* parent = nullptr);
    QString shownName() const;
    bool hasRemarkInfo() const { return !remark_.isEmpty() || !mobileNum_.isEmpty() || !moreDesc_.isEmpty(); }
    bool isMediaLoading() const { return mediaLoading_; }
    QStringList messages() const { return messages_; }
    const QVariantList& photos() const { return photos_; }
    const QVariantList& voices() const { return voices_; }
    QCoro::Task<void> openRemarkEditor();

protected:
    void retranslate() override;
    void handleBack() override;

private:
    QCoro::Task<void> loadRemarkDetails();
    QCoro::Task<void> loadMedia();
    QCoro::Task<void> showMoreMenu();
    QCoro::Task<void> confirmDeleteFriend();
    void openMoments();
    void viewAvatarFullscreen();
    void refresh();

    FriendBasics basics_;
    FriendInfoActions actions_;
    QString remark_, mobileNum_, moreDesc_;
    QVariantList photos_, voices_;
    bool mediaLoading_ = true;
    // The photos or voices could not be read: the row says so and a tap reads again.
    bool mediaFailed_ = false;
    QStringList messages_;

    CachedAvatar* avatar_ = nullptr;
    kit::ElidedLabel *name_ = nullptr, *nicknameLine_ = nullptr;
    QLabel *id_ = nullptr, *whatsUp_ = nullptr;
    QLabel *section_ = nullptr, *remarkLabel_ = nullptr, *remarkValue_ = nullptr, *phoneLabel_ = nullptr,
           *phoneValue_ = nullptr, *descLabel_ = nullptr, *descValue_ = nullptr, *mediaLabel_ = nullptr,
           *noPhotos_ = nullptr;
    QWidget *remarkCard_ = nullptr, *phoneRow_ = nullptr, *descRow_ = nullptr, *thumbs_ = nullptr;
    QPushButton *more_ = nullptr, *message_ = nullptr, *voiceCall_ = nullptr, *videoCall_ = nullptr;
};

} // namespace companions
