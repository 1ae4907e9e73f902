#pragma once
// Text checks and conversions the stores and screens rely on, and the hop to the
// main thread behind every observer notification. The text operations are
// stateless and safe from any thread.
//
// A blank text is null or holds only spaces and tabs (line breaks are not blank).
#include <QColor>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

class BasicTool {
public:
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
};
