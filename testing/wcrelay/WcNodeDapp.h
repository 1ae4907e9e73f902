#pragma once
// The public WalletConnect dapp client under node (dapp.mjs beside this
// file), spoken to by lines of JSON: send() a command, next() the answer.
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <optional>

class WcNodeDapp {
public:
    WcNodeDapp();
    ~WcNodeDapp();
    // False, with the reason, when node or the client is missing.
    bool start(const QUrl& relay, QString& error);
    void send(const QJsonObject& command);
    // The next line holding `key` (or a "failure" line), waited for up to `timeoutMs`.
    std::optional<QJsonObject> next(const QString& key, int timeoutMs = 60000);
    QString errors();

private:
    QTemporaryDir dir_;
    QProcess process_;
    QList<QJsonObject> lines_;
};
