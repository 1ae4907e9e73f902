#pragma once
// "消息撤回中" while a revoke waits for the server's acknowledgement; after
// 10 s without one the failure is shown. Only the awaited fingerprint hides it.
#include "app/LanguageManager.h"
#include "im/base/ProgressHUDTimmer.h"

#include <QPointer>
#include <QWidget>

class MessageRevokingProgess : public ProgressHUDTimmer {
public:
    static QString kText() { return LanguageManager::sharedManager().localizedString(QStringLiteral("chat_revoking")); }
    static QString kFailed()
    {
        return LanguageManager::sharedManager().localizedString(QStringLiteral("chat_revoke_failed"));
    }
    static constexpr int kDelayMs = 10000;

    explicit MessageRevokingProgess(QWidget* parent);
    void show(const QString& fp);
    // Unforced, only for the awaited fingerprint; true when it hid.
    bool hide(bool forced, const QString& fp);
    QString fpForMessage() const { return fpForMessage_; }
    bool isWaiting() const { return waiting_; }

private:
    QPointer<QWidget> parent_;
    QString fpForMessage_;
    bool waiting_ = false;
};
