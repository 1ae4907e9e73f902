#pragma once
// The host's language for its own native texts: Chinese (0, default), English
// (1), Japanese (2) or Korean (3). Stored under "app_language" in user defaults;
// every real change posts "LanguageDidChangeNotification" (no user info), which
// the engine manager and the screen hosts turn into pushes to hosted screens.
// Main queue.
#include <QHash>
#include <QString>

class LanguageManager {
public:
    enum Language { Chinese = 0, English = 1, Japanese = 2, Korean = 3 };

    static constexpr const char* kLanguageDidChangeNotification = "LanguageDidChangeNotification";
    static constexpr const char* kAppLanguageKey = "app_language";

    // The process's manager, made on first use.
    static LanguageManager& sharedManager();
    // Reads the stored language; no notification, nothing stored.
    LanguageManager();

    int currentLanguage() const { return currentLanguage_; }
    QString currentLanguageCode() const { return codeForLanguage(currentLanguage_); }

    // When different from the current one: sets, stores, synchronises, logs and notifies.
    void setLanguage(int language);
    void setLanguageWithCode(const QString& code);

    // The key's text in the current language, else English, else Chinese, else the default.
    QString localizedString(const QString& key) const { return localizedString(key, key); }
    QString localizedString(const QString& key, const QString& defaultValue) const;

    bool isChinese() const { return currentLanguage_ == Chinese; }
    bool isEnglish() const { return currentLanguage_ == English; }
    bool isJapanese() const { return currentLanguage_ == Japanese; }
    bool isKorean() const { return currentLanguage_ == Korean; }

    // The built-in tables, key to text, one per language.
    using Strings = QHash<QString, QString>;
    static const Strings& chineseStrings() { return stringsFor(Chinese); }
    static const Strings& englishStrings() { return stringsFor(English); }
    static const Strings& japaneseStrings() { return stringsFor(Japanese); }
    static const Strings& koreanStrings() { return stringsFor(Korean); }

    QString financeTitle() const { return localizedString(QStringLiteral("tab_finance")); }
    QString activityTitle() const { return localizedString(QStringLiteral("tab_activity")); }
    QString messageTitle() const { return localizedString(QStringLiteral("tab_message")); }
    QString mineTitle() const { return localizedString(QStringLiteral("tab_mine")); }

    // Makes this table, in the shared manager's language, the texts the
    // libraries below the app show (AppHooks::localizedString: the chat's
    // toasts and the alert helpers); the app's delegate does it at start.
    static void provideAppTexts();

    // "en_US", "EN-gb" and "en" give English; anything unknown (and empty) Chinese.
    static int languageForCode(const QString& code);
    static QString codeForLanguage(int language);

private:
    // The table of a language; any number outside the four gives Chinese.
    static const Strings& stringsFor(int language);

    int currentLanguage_ = Chinese;
};
