#pragma once
// The app's own QR texts: "94qo_sparrowtalk://add_user/<uid>" and
// "94qo_sparrowtalk://join_group/<gid>_<sharer uid>", how they are split, what
// a scanned text leads to, and the way to the scanner. Anything that is not one
// of these texts is shown as unsupported, never opened. Main thread only.
#include <QString>
#include <functional>
#include <optional>

class NavigationController;
class QWidget;
class ViewController;

struct QRCodeData {
    QString scheme;
    QString value;
};

class QRCodeScheme {
public:
    static const QString kAddUserScheme;
    static const QString kJoinGroupScheme;

    // What a scanned text leads to, decided without any screen.
    enum class Action { Invalid, AddUser, JoinGroup, Unsupported };
    struct Decision {
        Action action = Action::Invalid;
        QString value; // the uid or the join-group value, untrimmed
        QString message; // the alert for Invalid and Unsupported
    };
    static Decision decide(const QString& text);

    static bool isAddUserQRCode(const QString& scheme);
    static bool isJoinGroupQRCode(const QString& scheme);
    static QString constructCodeStr(const QString& scheme, const QString& value);
    static QString constructAddUserCodeStr(const QString& uid);
    static QString constructJoinGroupCodeSubStr(const QString& gid, const QString& sharedByUid);
    static QString constructJoinGroupCodeStr(const QString& gid, const QString& sharedByUid);
    // Splits at the last "/": the scheme keeps it, the value is what follows.
    static std::optional<QRCodeData> parseCodeData(const QString& text);

    // Acts on a scanned text: the user's information, the join-group screen, or
    // an alert over vc.
    static void processQRCodeScanResult(
        const QString& text, NavigationController* nav, QWidget* view, ViewController* vc);
    // Opens the scanner (bottom bar hidden), or returns to the one already in
    // the stack, which keeps its own completion.
    static void gotoQrCodeScan(NavigationController* nav, std::function<void(const QString&)> scanComplete);
    static void gotoQrCodeScan(
        NavigationController* nav, bool hideBottomBar, std::function<void(const QString&)> scanComplete);
};
