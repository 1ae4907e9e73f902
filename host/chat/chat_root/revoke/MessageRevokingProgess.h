#pragma once
// "消息撤回中" while a revoke waits for the server's acknowledgement; after
// 10 s without one the failure is shown, and whoever asked is told which
// message it was (its revoke may still complete later). Only the awaited
// fingerprint hides it.
#include "app/LanguageManager.h"
#include "im/base/ProgressHUDTimmer.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class MessageRevokingProgess : public ProgressHUDTimmer {
public:
    static QString kText() { return LanguageManager::sharedManager().localizedString(QStringLiteral("chat_revoking")); }
    static QString kFailed()
    {
        return LanguageManager::sharedManager().localizedString(QStringLiteral("chat_revoke_failed"));
    }
    static constexpr int kDelayMs = 10000;

    // toldFailed: called with the message fingerprint once its failure was shown.
    explicit MessageRevokingProgess(QWidget* parent, std::function<void(const QString& fp)> toldFailed = {});
    void show(const QString& fp);
    // Unforced, only for the awaited fingerprint; true when it hid.
    bool hide(bool forced, const QString& fp);
    QString fpForMessage() const { return fpForMessage_; }
    bool isWaiting() const { return waiting_; }

private:
    QPointer<QWidget> parent_;
    std::function<void(const QString& fp)> toldFailed_;
    QString fpForMessage_;
    bool waiting_ = false;
};
