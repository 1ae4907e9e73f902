#pragma once
// The common base of the conversation screens: follows the chat's message list
// held by its provider (the list model mirrors it row by row), pages older
// history when the reader scrolls near the top while keeping the rows in
// place, answers the row rules (time, nickname, status, quote), loads the
// pictures of image rows, opens the image browser and highlights a message
// named by its fingerprint once. Sending media lives in
// chat_root/ChatRootMediaSend.cpp. A subclass sets the chat and binds the list.
#include "chat/MessagesViewController.h"
#include "im/base/ObservableListBinding.h"
#include "im/providers/MessagesProvider.h"
#include "screens/ChatScreen.h"

#include <QHash>
#include <QSet>
#include <functional>
#include <memory>

class CVXMessagesInputArea;
class ChatMessageActions;
class ChatMessageRemoval;
class ChatRedPackets;
class ChatTextInput;

class ChatRootViewController : public MessagesViewController, public ChatScreen {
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
    // it did.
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

    // Media sending. A picked picture is prepared off the main thread (scaled,
    // compressed, named by its MD5 in the send-image folder), then sent to this
    // chat as processImagePickerCompleteImpl does.
    using SendDone = std::function<void(int code)>;
    static inline const QString kImageSendFailed = QStringLiteral("图片消息没有成功送出，原因是：code=%1");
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

    // MessageRowSource
    double rowInsetLeft() const override;
    int checkBoxMark(const CVXMessage& message) const override;
    MessageRowMetrics metricsFor(const CVXMessage& message) const override;
    QImage avatarFor(const CVXMessage& message) const override;
    QImage mediaImageFor(const CVXMessage& message) const override;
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
    bool rowTapIntercepted(int row) override;

    // Binds the screen to the chat's list (a subclass calls it once its chat is set).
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
    void onListChanged(int kind, const QVariant& extra, qsizetype index);
    // One picture's message of the media send path, from its making to its send.
    void sendImageMessage(const QString& fileName, int chatType, const QString& toId, const QString& toName,
        bool forForward, const QString& tag, SendDone done);
    void completeLoadMoreHistory();
    // Puts the rows the list gained at its front into the model in one
    // change: how many, or -1 when the model cannot follow that way.
    int insertOlderRows();
    void forgetFailedPicturesOutOfView();
    void rebind();
    static ListRow toRow(const CVXMessage::Ptr& message);
    int rowOf(const CVXMessage& message) const;

    MessagesProvider::ListPtr list_;
    std::shared_ptr<MessagesProvider> provider_;
    std::unique_ptr<ObservableListBinding<CVXMessage::Ptr>> binding_;
    ObserverHandle follower_;
    QString highlightFp_;
    bool refreshing_ = false;
    bool deallocated_ = false;
    ChatImagesBrowser browser_;
    CVXMessagesInputArea* inputArea_ = nullptr;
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
};
