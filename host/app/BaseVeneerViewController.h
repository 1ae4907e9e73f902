#pragma once
// The base of a screen host that runs one hosted screen in a standalone engine
// of its own: it starts the engine at the entry point of its type, opens the
// screen's channel and answers the methods every such screen may call (product
// tokens, preferences, app version, links, the KYC page, the QR scanner,
// image picks, full screen, going back). A subclass serves its own methods
// through handleCustomMethodCall. Types other than the finance screen also get
// a smaller handler on "com.oru.chat/finance" (the tokens, preferences, image
// picks, version and the KYC page). Main thread only.
#include "app/ScreenHostServices.h"
#include "app/VeneerFullscreenDelegate.h"
#include "app/VeneerMethodTable.h"
#include "app/VeneerViewController.h"
#include "os/NotificationCenter.h"
#include "veneer/MethodChannel.h"

#include <QPointer>
#include <memory>
#include <optional>

class BaseVeneerViewController : public VeneerViewController, public ImagePickerDelegate {
    Q_OBJECT
public:
    static constexpr const char* kFinanceChannel = "com.oru.chat/finance";
    static constexpr const char* kLanguageChannel = "com.oru.chat/language";
    // Delays of the checks that answer a scanner or picker closed without a result.
    static constexpr qint64 kScanCheckDelayMs = 500;
    static constexpr qint64 kPickCheckDelayMs = 800;
    static constexpr qint64 kTabBarRecheckDelayMs = 180;

    explicit BaseVeneerViewController(int entryPoint, QObject* parent = nullptr);
    ~BaseVeneerViewController() override;

    int entryPoint() const { return entryPoint_; }
    QString channelName() const;
    bool isInSubPage() const { return isInSubPage_; }
    bool isPickingImage() const { return isPickingImage_; }

    // The container told about full-screen changes; lifetime is the object that
    // implements it (forgotten when that object is destroyed).
    void setFullscreenDelegate(VeneerFullscreenDelegate* delegate, QObject* lifetime);
    VeneerFullscreenDelegate* fullscreenDelegate() const;

    // Re-applies full-screen mode to the delegate while in a sub page.
    void restoreFullscreenStateIfNeeded();
    // Sets the sub-page mark and the container's swipe; nothing else.
    void updateSubPageStateOnly(bool inSubPage);
    // Sends "onBackPressed" to the screen while in a sub page; false otherwise.
    bool handleBackPress();
    // The top-most screen of the key window.
    static ViewController* topMostViewController();
    // Shows the login screen through the application delegate.
    static void performNavigateToLogin();
    // The screens' "logout": the app's logout that also forgets the login
    // name, ending in the login screen; answers true.
    static void logout(const QString& tag, veneer::MethodReply& reply);

    // ImagePickerDelegate
    void processImagePickerCancelled() override;
    void processImagePickerComplete(const QImage& image, const QString& tag) override;
    void processImagePickerCompleteArray(const QList<QImage>& images, const QString& tag) override;

    // Saves a picked picture as "veneer_pick_<ms>.jpg" (JPEG quality 85) in the
    // temporary folder; null when nothing could be written.
    static QString saveImageToTemporaryFile(const QImage& image);

protected:
    // The subclass hook: true when it answered the call.
    virtual bool handleCustomMethodCall(const veneer::MethodCall& call, veneer::MethodReply& reply);
    void handleMethodCall(const veneer::MethodCall& call, veneer::MethodReply reply);
    veneer::MethodChannel* methodChannel() { return methodChannel_ ? &*methodChannel_ : nullptr; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    void setupMethodChannel();
    void setupFinanceChannel();
    void handleFinanceMethodCall(const veneer::MethodCall& call, veneer::MethodReply reply);
    // Fills the screen channel's table and the smaller finance channel's one.
    void buildMethodTables();
    void openKycWebView(const QVariantMap& args, veneer::MethodReply& reply);
    void onLanguageDidChange(const Notification& notification);
    void navigateToLogin();
    void openScanner(veneer::MethodReply reply);
    void pickImage(const QVariantMap& args, veneer::MethodReply reply);
    void completePendingPickImage(const QStringList& paths, const QString& error);
    void scheduleTabBarRecheck();
    QVariantMap appVersionInfo() const;

    int entryPoint_;
    VeneerMethodTable methods_;
    VeneerMethodTable financeMethods_;
    std::optional<veneer::MethodChannel> methodChannel_;
    std::optional<veneer::MethodChannel> financeChannel_;
    VeneerFullscreenDelegate* fullscreenDelegate_ = nullptr;
    QPointer<QObject> fullscreenDelegateLifetime_;
    bool isInSubPage_ = false;

    std::optional<veneer::MethodReply> pendingScanResult_;
    bool scanResultSent_ = false;
    std::optional<veneer::MethodReply> pendingImagePickResult_;
    QString pendingImagePickSource_;
    std::unique_ptr<ImagePicker> imagePickerWrapper_;
    bool isPickingImage_ = false;
};
