#pragma once
// Text checks and conversions the stores and screens rely on, and the hop to the
// main thread behind every observer notification. The text operations are
// stateless and safe from any thread.
//
// A blank text is null or holds only spaces and tabs (line breaks are not blank).
#include "ui/AlertAction.h"

#include <QColor>
#include <QImage>
#include <QMargins>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QObject;
class QUrl;
class QVariantAnimation;
class QWidget;
class ViewController;

// Styled text (HTML), as opposed to a plain text.
struct StyledString {
    QString html;
};

class BasicTool {
public:
    // Corners to round, combined with |.
    enum RectCorner : int {
        TopLeftCorner = 1,
        TopRightCorner = 2,
        BottomLeftCorner = 4,
        BottomRightCorner = 8,
        AllCorners = 15,
    };

    static bool isStringEmpty(const QString& text);
    // Also true for an invalid or null QVariant; false for any value that is not text.
    static bool isStringEmpty(const QVariant& value);
    // Removes spaces and tabs (not line breaks) at both ends; null for null.
    static QString trim(const QString& text);
    static QString truncString(const QString& text, int maxLen);
    static int getIntValue(const QString& text);
    // The default for a null or empty text; otherwise the leading decimal
    // integer (after white space and a sign), 0 when there is none.
    static int getIntValue(const QString& text, int defaultVal);
    static bool isFullNumber(const QString& text);
    static bool isValidEmail(const QString& text);
    static bool verifyChineseMainlandPhone(const QString& text);
    // Non-empty, no "@", only the digits 0-9.
    static bool isValidNumericUid(const QString& text);

    // The logged-in IM user's uid, or the empty text when nobody is logged in.
    static QString getLocalUserUid();
    // getLocalUserUid when it is a valid numeric uid, else null (logged).
    static QString getValidLocalUserUid();
    // The list holds "0" (everyone) or the logged-in user's uid.
    static bool isAtMe(const QStringList& uids);
    static bool matchInStringArray(const std::optional<QStringList>& src, const QString& target);
    // The server's system accounts. A display hint only, never an access decision.
    static bool isSystemAdmin(const QString& uid);
    static QString getBadgeViewString(int count);
    static int lastIndex(const QString& text, QChar c);
    // Rich text (HTML) of the text with the first case-insensitive occurrence of
    // the keyword in the colour; null when either is blank.
    static QString coloredStringForSearch(const QString& text, const QString& keyword, const QColor& keywordColor);
    static bool isChinese();
    static bool isChineseSimple();

    // Runs the task now on the main thread, else queues it on the main queue.
    static void runInMainThread(std::function<void()> task);

    // Alerts (main thread unless said otherwise), presented on the parent. A
    // styled content becomes the styled message, and the plain one is then empty.
    static void showAlert(const QString& title, const QString& content, const QString& btnTitle, ViewController* parent,
        std::function<void()> handler = {});
    static void showAlert(const QString& title, const StyledString& content, const QString& btnTitle,
        ViewController* parent, std::function<void()> handler = {});
    // Queued on the main queue (callable from any thread): shown without a
    // handler over the key window's top-most screen, when there is one.
    static void showAlert(const QString& title, const QString& content, const QString& btnTitle);
    static void showAlertInfo(const QString& content, ViewController* parent);
    static void showAlertWarn(const QString& content, ViewController* parent);
    static void showAlertError(const QString& content, ViewController* parent);
    // On the app's main screen; "知道了！" runs the logout entry that keeps the
    // remembered login.
    static void showAlertAndGotoLogin(const QString& title, const QString& content);
    // Two buttons: the cancel button is added first, then the OK button.
    static void areYouSureAlert(const QString& title, const QString& content, const QString& okBtnTitle,
        const QString& cancelBtnTitle, ViewController* parent, std::function<void()> okHandler,
        std::function<void()> cancelHandler, AlertAction::Style okActionStyle = AlertAction::Style::Default,
        AlertAction::Style cencelActionStyle = AlertAction::Style::Default);
    // A check-mark HUD with the text on the view for 2 s, then the completion.
    static void showUserDefintToast(const QString& text, QWidget* view, std::function<void()> atHide = {});
    // The app's native text of a key in the app's language (AppHooks).
    static QString localizedString(const QString& key);

    // View helpers (main thread).
    static void hideSoftInputMethod();
    static void textFieldInputLimit(QLineEdit* textField, int maxLen);
    static void setBorder(QWidget* view, qreal width, const QColor& color, qreal radius);
    static void setCursorToEnd(QLineEdit* input);
    // The system's clear glass look, from system version 26 on (Device);
    // earlier systems leave the button as it is.
    static void setClearGlassBgnConfig(QAbstractButton* button);
    static void viewRoundCorner(QWidget* view, int corners, const QSizeF& cornerRadii);
    static void roundView(QWidget* view, int corners, const QSizeF& cornerRadii);
    // The key window's safe-area insets (0 without one).
    static qreal getSafeAreaInsets_top();
    static qreal getSafeAreaInsets_bottom();
    // Clears the message's highlight-once flag and flashes the view's background.
    template <typename Message> static void highlightOnceMessageItem(QWidget* view, Message* msg)
    {
        if (!view || !msg)
            return;
        msg->highlightOnce = false;
        flashBackground(view);
    }
    template <typename Message> static void highlightOnceMessageItem(QWidget* view, const std::shared_ptr<Message>& msg)
    {
        highlightOnceMessageItem(view, msg.get());
    }
    // The same flash for a row that is painted rather than a widget: a 5 s
    // grey that fades in and out, handed to apply at each step. Owned by
    // owner; deletes itself when done.
    static QVariantAnimation* startHighlightFlash(QObject* owner, std::function<void(const QColor&)> apply);
    // Taps on the view run the action while the target lives.
    static void addFingerClick(QWidget* view, std::function<void()> action, QObject* target);
    static void setStretchImage(QLabel* imageView, const QMargins& capInsets, const QString& imgName);
    static void setStretchImage(QLabel* imageView, const QMargins& capInsets, const QImage& img);
    // state: "" (normal), "pressed", "disabled" or "checked".
    static void setStretchBackgroundImage(
        QAbstractButton* button, const QMargins& capInsets, const QString& imgName, const QString& forState = {});
    static void setStretchBackgroundImage(
        QAbstractButton* button, const QMargins& capInsets, const QImage& img, const QString& forState = {});

    // Images.
    static QImage imageWithColor(const QColor& color, const QSize& size);
    static QImage imageWithCorner(const QImage& image, qreal cornerRadius);
    static QImage imageWithColor(const QColor& color, const QSize& size, qreal cornerRadius);
    // A full-screen browser of one picture over the key window's top-most screen.
    static void showImageWithURL(const QUrl& url);
    static void showImageWithPath(const QString& path);
    static void showImage(const QImage& image);
    // Null when the file does not exist or is not a picture.
    static QImage loadImage(const QString& path);
    static QImage imageCompressForWidthScale(const QImage& image, int targetWidth);
    static QByteArray imageCompressForQuality(const QImage& image, qreal targetQuality);
    // Scales, encodes as JPEG and writes dir/savedName (making dir); returns the
    // path, or null when no picture could be made or written.
    static QString imageCompressForQualityAndWidth(
        const QImage& image, qreal targetQuality, int targetWidth, const QString& saveToDir, const QString& savedName);

private:
    static void flashBackground(QWidget* view);
};
