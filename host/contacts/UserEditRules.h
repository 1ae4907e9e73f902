#pragma once
// The decisions of the own-profile field editing screen, without widgets:
// the title of each change type, when a save needs a request, the password
// checks in their order, and what the server's answer to a password change
// means. Results are catalogue keys; an empty key means "passed".
#include <QString>

class UserEditRules {
public:
    enum ChangeType { kPassword = 1, kNickname = 2, kSex = 3, kWhatsUp = 4, kOtherCaption = 5 };
    static constexpr int kWhatsUpLimit = 60;
    static constexpr int kOtherCaptionLimit = 250;
    static constexpr int kMinPasswordLength = 6;

    static QString titleKey(int changeType);
    // What's-up and caption: sent when nothing was stored or the text changed
    // (an empty old value always sends, even an empty new one).
    static bool needsSave(const QString& stored, const QString& newValue)
    {
        return stored.isEmpty() || stored != newValue;
    }
    // The first failing check as a catalogue key, or an empty key. The texts
    // are compared as typed (not trimmed).
    static QString checkPasswordValide(const QString& oldPsw, const QString& newPsw, const QString& confirmPsw);
    // The answer to a password change: empty key for a confirmed change.
    static QString passwordReplyKey(bool success, const QString& returnValue);
};
