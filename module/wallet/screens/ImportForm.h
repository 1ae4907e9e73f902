#pragma once
// The import page's decisions: when "确认导入" is enabled, which password
// refusal stops it, what the secret field accepts from the keyboard, and the
// key text handed to the import. A plain class; the page draws what it answers.
#include <QString>
#include <optional>

struct ImportForm {
    enum Tab { mnemonicTab = 0, privateKeyTab = 1 };
    static constexpr int kSecretLimit = 400;
    static constexpr int kPasswordLimit = 20;

    struct Inputs {
        bool loading = false;
        int tab = mnemonicTab;
        QString secret;
        bool hasNetwork = false;
        bool needPwd = false;
        QString password;
        QString repeat;
    };

    static bool canConfirm(const Inputs& inputs);
    // The toast that stops a confirm before the import, when passwords are asked.
    static std::optional<QString> passwordRefusal(const Inputs& inputs);
    // The key as the import takes it: a leading "0x" removed.
    static QString keyText(const QString& secret);
    // A typed character of the secret field: blank, Latin letter, digit, square bracket or comma.
    static bool secretAccepts(QChar c);
    // A typed character of a password field.
    static bool passwordAccepts(QChar c);
    // The strength label's source text of a password ("弱", "一般", "强"); empty for none.
    static QString strengthText(const QString& password);
    // The strength level the password field shows: 0 (none) while empty, else 1 to 3.
    static int strengthLevel(const QString& password);
    // A scanned text is a mnemonic when, trimmed and split at runs of white
    // space, it has 12, 15, 18, 21 or 24 pieces of Latin letters only.
    static bool isMnemonic(const QString& text);
};
