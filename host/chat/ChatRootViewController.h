#pragma once
// The common base of the conversation screens: follows the chat's message list
// held by its provider (the list model mirrors it row by row), pages older
// history when the reader scrolls near the top while keeping the rows in
// place, answers the row rules (time, nickname, status, quote), loads the
// pictures of image rows, opens the image browser and highlights a message
// named by its fingerprint once. Sending media lives in
// chat_root/ChatRootMediaSend.cpp. A subclass sets the chat and binds the list.
#include "app/LanguageManager.h"
#include "chat/MessagesViewController.h"
#include "im/base/ObservableListBinding.h"
#include "im/providers/MessagesProvider.h"
#include "screens/ChatScreen.h"
#include "screens/LocationChooseCompleteDelegate.h"

#include <QHash>
#include <QSet>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

class ContactMeta;
class FileMeta;
struct ShortVideoRecordedDTO;
class CVXMediaViewItem;
class LocationMeta;
class CVXMessagesInputArea;
class ChatMessageActions;
class ChatMessageRemoval;
class ChatRedPackets;
class ChatTextInput;
class HoldToTalkController;
class Timer;

class ChatRootViewController : public MessagesViewController, public ChatScreen, public LocationChooseCompleteDelegate {
    Q_OBJECT
public:
    static constexpr double kChatAvatarSize = 34;
    static constexpr double kChatAvatarCornerRadius = 7;

    explicit ChatRootViewController(QObject* parent = nullptr);
    ~ChatRootViewController() override;

    // ChatScreen: the kind follows the chat type; an open screen highlights
    // at once, else when it shows.
    Kind chatKind() const override
    {
        return chat_.chatType == 2 ? Kind::Group : chat_.chatType == 1 ? Kind::Stranger : Kind::Friend;
    }
    QString chatTargetId() const override { return chat_.toId; }
    void setHighlightOnceMsgFingerprint(const QString& fingerprint) override;

    int chatType() const { return chat_.chatType; }
    QString toId() const { return chat_.toId; }
    QString toName() const { return toName_; }
    QString highlightOnceMsgFingerprint() const { return highlightFp_; }
    void setHighlightOnceMsgFingerprintValue(const QString& fp) { highlightFp_ = fp; }
    bool isRefreshing() const { return refreshing_; }
    CVXMessagesInputArea* inputArea() const { return inputArea_; }
    // The text side of the chat (send, mentions, quotes, resend, forward);
    // null until the chat is set.
    ChatTextInput* textInput() const { return textInput_.get(); }

    // The chat's messages in display order, oldest first.
    QList<CVXMessage::Ptr> getChattingDatasList() const;
    // The message of a row, or null outside the list.
    CVXMessage::Ptr messageAtRow(int row) const;
    // Loads one page of older history (dropped while one is loading).
    void onLoadMoreHistory();
    // Scrolls to and marks the message of the highlight fingerprint; true when
    // it did. While the chat's newest page is coming the fingerprint waits
    // for it.
    bool doHighlightOnceMessage();
    // Opens the browser over the chat's loaded images at the message's image
    // (or, from a quote row, the quoted image).
    void showChatImagesBrowser(const CVXMessage::Ptr& message, bool clickedTheQuote);
    // What the last browser opened with (for the forward action and tests).
    const ChatImagesBrowser& lastImagesBrowser() const { return browser_; }
    // The browser's forward of the picture at that index: closes the browser,
    // keeps the list's place and opens the target chooser for its message.
    void forwardBrowsedImage(int index);
    // A long press on a row's avatar hands its message on (not in
    // multi-select mode, which this screen does not have yet).
    void onAvatarLongPress(int row);
    // What a long press on an avatar does; true when it did something. The
    // root does nothing (a group chat mentions the member).
    virtual bool handleAvatarLongPressForMessage(const CVXMessage::Ptr& message)
    {
        Q_UNUSED(message);
        return false;
    }

    // What a tap opens for the kinds that other parts of the chat own; an
    // empty hook opens nothing.
    struct ContentOpeners {
        // Plays the audio of a voice message of this chat.
        std::function<void(const CVXMessage::Ptr& message)> playVoice;
        // The red-packet open view of a red-packet message.
        std::function<void(const CVXMessage::Ptr& message)> openRedPacket;
    };
    ContentOpeners& contentOpeners() { return openers_; }
    // Opens what a tapped bubble (or the quote row of a text) holds:
    // chat_root/ChatRootOpenContent.cpp.
    void didTapMessageBubble(const CVXMessage::Ptr& message, bool clickedTheQuote);
    // The quoted message of a quote row, looked up in this chat; null when
    // it is gone.
    CVXMessage::Ptr quotedMessageOf(const CVXMessage& message) const;

    // Media sending. A picked picture is prepared off the main thread (scaled,
    // compressed, named by its MD5 in the send-image folder), then sent to this
    // chat as processImagePickerCompleteImpl does.
    using SendDone = std::function<void(int code)>;
    static QString kImageSendFailed()
    {
        return LanguageManager::sharedManager().localizedString(QStringLiteral("chat_image_send_failed"));
    }
    // The code a send path reports when the upload failed (the packet never left).
    static constexpr int kUploadFailedCode = -4;
    void processImagePickerComplete(const QImage& image, const QString& tag);
    void processImagePickerCompleteArray(const QList<QImage>& images, const QString& tag);
    // Sends the prepared picture of that name to a chat: the message shows at
    // once with its upload state, the picture is uploaded (not when forwarded:
    // the server holds it already), then the packet goes out. done, when
    // given, hears the send's code (kUploadFailedCode for a failed upload).
    void processImagePickerCompleteImpl(const QString& fileName, int chatType, const QString& toId,
        const QString& toName, bool forForward, const QString& tag, SendDone done = {});
    void processImagePickerCompleteArrayImpl(const QStringList& fileNames, int chatType, const QString& toId,
        const QString& toName, bool forForward, const QString& tag);

    // The recorder sheet (at most 120 s): its recording becomes an AMR file
    // in the voice folder and is sent as a voice message.
    void gotoVoiceRecord();
    // Voice messages: the recorded AMR file of that name in the voice folder
    // is uploaded (not when forwarded), then sent; no sent sound.
    static QString kVoiceSendFailed()
    {
        return LanguageManager::sharedManager().localizedString(QStringLiteral("chat_voice_send_failed"));
    }
    void processVoiceMessageSend(const QString& voiceFileName);
    void processVoiceMessageSend(const QString& voiceFileName, int chatType, const QString& toId, const QString& toName,
        bool forForward, SendDone done = {});
    // Locations: the chooser's place goes to the open chat; the long form
    // also serves resend and forward. The map preview is uploaded first (not
    // when forwarded), then the packet goes out.
    static QString kLocationSendFailed()
    {
        return LanguageManager::sharedManager().localizedString(QStringLiteral("chat_location_send_failed"));
    }
    void openLocationChoose();
    void processLocationChooseComplete(const LocationMeta& location) override;
    void processLocationChooseComplete(const std::optional<LocationMeta>& location, int chatType, const QString& toId,
        const QString& toName, bool forForward, SendDone done = {});
    // Big files: the document picker, the picked file's checks, copy and MD5,
    // then the file message, whose packet goes out once the chunked upload
    // has the whole file on the server (at once when forwarded).
    static QString kFileSendFailed()
    {
        return LanguageManager::sharedManager().localizedString(QStringLiteral("chat_file_send_failed"));
    }
    void openFilePicker();
    void documentPickerDidPick(const QString& path);
    void processBigFileMessageSend(
        const QString& filePath, const QString& fileName, const QString& md5, qint64 fileLength);
    void processBigFileMessageSend(const QString& filePath, const QString& fileName, const QString& md5,
        qint64 fileLength, int chatType, const QString& toId, const QString& toName, bool forForward,
        SendDone done = {});
    // Short videos: from the recorder (its completion notification's user
    // info) or the album; asked to confirm, checked, hashed, renamed by their
    // MD5 with a first-frame thumbnail, then sent like big files.
    static QString kShortVideoSendFailed()
    {
        return LanguageManager::sharedManager().localizedString(QStringLiteral("chat_short_video_send_failed"));
    }
    void openShortVideoRecorder();
    void shortVideoRecordComplete(const QVariantMap& userInfo);
    void processVideoPickerComplete(const QString& path, int duration, const QString& tag);
    void shortVideoRecordCompleteWithData(const ShortVideoRecordedDTO& record, bool fromCamera);
    void shortVideoRecordCompleteImpl(const QString& path, int duration, bool reachedMaxRecordTime, qint64 size);
    void processShortVideoMessageSend(
        const QString& filePath, const QString& fileName, const QString& md5, qint64 fileLength);
    void processShortVideoMessageSend(const QString& filePath, const QString& fileName, const QString& md5,
        qint64 fileLength, int chatType, const QString& toId, const QString& toName, bool forForward,
        SendDone done = {});
    // A contact or group card: the sender lists it after the send attempt.
    static void processContactChooseCompleteImpl(
        const ContactMeta& card, int chatType, const QString& toId, const QString& toName);
    // Voice mode of the input bar (hold-to-talk); null before the view loads.
    HoldToTalkController* holdToTalk() const { return holdToTalk_; }

    QString getImageMessageDownloadURL(const QString& fileName) const;
    // The picture of an image row whose download failed.
    static QImage failedImagePicture();
    // The sent picture of that name on this device, or empty.
    static QString localImagePath(const QString& fileName);

    // The long-press menu and multi-select mode, and what revoke and delete
    // do; made with the view.
    ChatMessageActions* messageActions() const { return actions_.get(); }
    ChatMessageRemoval* messageRemoval() const { return removal_.get(); }
    // Red packets of this chat: their status, opening one, the claim notice.
    ChatRedPackets* redPackets() const { return redPackets_.get(); }
    // Whether the menu offers "撤回" for a message (a group widens the rule).
    virtual bool messageCanBeRevoke(const CVXMessage::Ptr& message) const;
    static bool messageIsNotTimeoutForRevoke(const CVXMessage::Ptr& message);
    // The screen's own title, back after the selection count stood in for
    // it: the chat's name (a group adds its member count).
    virtual void refreshNavTitle();
    // A system notice came into the chat (a member joined or left, say).
    virtual void systemNoticeArrived() { }

    // MessageRowSource
    double rowInsetLeft() const override;
    int checkBoxMark(const CVXMessage& message) const override;
    MessageRowMetrics metricsFor(const CVXMessage& message) const override;
    QImage avatarFor(const CVXMessage& message) const override;
    // The bubble's picture of a media row: its item's view, or its
    // placeholder while there is nothing to show.
    QImage mediaImageFor(const CVXMessage& message) const override;
    // The picture a media row shows inside its bubble (the image, a short
    // video's first frame, a card's avatar, a location's map), as loaded; the
    // failure picture for an image that failed; null while loading or none.
    QImage mediaPictureFor(const CVXMessage& message) const;
    QImage quoteImageFor(const CVXMessage& message) const override;

protected:
    void viewDidLoad() override;
    // The chat screens draw their own title bar: the navigation bar hides
    // while one shows.
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void listDragEnded() override;
    void scrollViewDidScroll() override;
    void autoScrollsToMostRecentMessageForInit() override;
    void didTapMessageBubble(int row) override;
    void didTapQuote(int row) override;
    // The own avatar opens the own profile, the peer's the peer's info.
    void didTapAvatar(int row) override;
    void didLongPressAvatar(int row) override { onAvatarLongPress(row); }
    void didLongPressCell(int row, const QPointF& point) override;
    void didLongPressBackground(const QPointF& point) override;

public:
    // A long press on a row's bubble (the point in the row): its menu, or
    // in multi-select mode its tick.
    void sw_collectionViewDidLongPressCellAtIndexPath(int row, const QPointF& touchLocation);

protected:
    bool rowTapIntercepted(int row, const QPointF& pointInRow) override;

    // Binds the screen to the chat's list (a subclass calls it once its chat
    // is set); a newest page still being read shows when it comes.
    void bindMessages(const MessagesProvider::ListPtr& list, const std::shared_ptr<MessagesProvider>& provider);
    void unbindMessages();
    // Starts the text side once the chat (type, id, name) is set.
    void startTextInput();
    // Runs once when the screen is popped or dismissed.
    virtual void deallocImpl();
    // The avatar of a row's sender; a subclass loads them.
    virtual QImage avatarImageFor(const CVXMessage&) const { return {}; }
    std::shared_ptr<MessagesProvider> provider() const { return provider_; }

    QString toName_;

private:
    // Where a media bubble's picture comes from: a key for the caches, the
    // file on this device (if any) and the download address.
    struct MediaPicture {
        QString key;
        QString localPath;
        QString url;
    };
    MediaPicture mediaPictureOf(const CVXMessage& message) const;
    // The picture, when loaded; starts its load otherwise.
    QImage loadMediaPicture(const MediaPicture& source, bool showsFailure) const;
    static void setItemPicture(CVXMediaViewItem& item, const QImage& picture);
    void onListChanged(int kind, const QVariant& extra, qsizetype index);
    // The short-video player forwards through this chat while it shows.
    void installShortVideoForward();
    // An upload of this chat changed its state: its rows are drawn again.
    void uploadStatusChanged(const QString& fileMd5);
    // A message whose file is uploaded before its packet goes out (images,
    // voices, locations): stored and shown, uploaded (its processing, failure
    // and success steps), then sent; a forward is sent at once.
    using Block = std::function<void()>;
    struct UploadedSend {
        CVXMessage::Ptr message;
        int chatType = 0;
        QString toId;
        bool forForward = false;
        QString failedText; // the toast for a send code other than 0 (%1)
        std::function<void(std::function<void(const QVariant&, const QVariant&)> completion)> send;
        std::function<void(Block processing, Block failed, Block ok)> upload;
        SendDone done;
    };
    void sendUploaded(UploadedSend send);
    // A big file's or short video's message: made and shown, uploaded in
    // chunks (not when forwarded), then sent.
    void sendChunkedFile(bool shortVideo, const QString& filePath, const FileMeta& meta, int chatType,
        const QString& toId, const QString& toName, bool forForward, SendDone done);
    // One picture's message of the media send path, from its making to its send.
    void sendImageMessage(const QString& fileName, int chatType, const QString& toId, const QString& toName,
        bool forForward, const QString& tag, SendDone done);
    // Around an older page the model puts in: where the reader was just
    // before, and then the layout that keeps the reader there.
    void notePlaceBeforeOlderRows();
    void completeOlderPage(int added);
    void forgetFailedPicturesOutOfView();
    void rebind();
    // The chat's newest page came in after the list was bound.
    void showNewestPage();
    static ListRow toRow(const CVXMessage::Ptr& message);
    int rowOf(const CVXMessage& message) const;

    MessagesProvider::ListPtr list_;
    std::shared_ptr<MessagesProvider> provider_;
    std::unique_ptr<ObservableListBinding<CVXMessage::Ptr>> binding_;
    ObserverHandle follower_;
    QString highlightFp_;
    bool refreshing_ = false;
    // The offset and content height just before an older page went in.
    std::pair<double, double> placeBeforeOlderRows_ { 0, 0 };
    bool deallocated_ = false;
    ChatImagesBrowser browser_;
    ContentOpeners openers_;
    class VoiceRecordDelegate;
    std::shared_ptr<VoiceRecordDelegate> voiceRecordDelegate_; // shared: its type is known only where it is made
    CVXMessagesInputArea* inputArea_ = nullptr;
    HoldToTalkController* holdToTalk_ = nullptr;
    std::unique_ptr<ChatTextInput> textInput_;
    std::unique_ptr<ChatMessageActions> actions_;
    std::unique_ptr<ChatMessageRemoval> removal_;
    std::unique_ptr<ChatRedPackets> redPackets_;
    // Pictures of image rows by file name, and the loads running.
    mutable QHash<QString, QImage> pictures_;
    mutable QSet<QString> loading_;
    // Pictures whose download failed, while their rows stay on screen.
    mutable QSet<QString> failed_;
    // Quote row pictures by address (null: the load failed, the icon stays).
    mutable QHash<QString, QImage> quotePictures_;
    // Repaints the list while a placeholder shows, so its indicator turns;
    // stops once a tick passes with none painted.
    void keepPlaceholdersTurning() const;
    mutable std::unique_ptr<Timer> placeholderTimer_;
    mutable bool placeholderPainted_ = false;
};
