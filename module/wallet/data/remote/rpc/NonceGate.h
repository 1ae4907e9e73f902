#pragma once
// One send at a time per account between reading the account's next nonce
// and the node's answer to the send, so that two sends started before the
// node has counted the first never sign the same nonce (the node would refuse
// the second, or take it in place of the first). Sends of other accounts are
// not held up. Main thread only; shared by the sends of one chain service.
#include <QObject>
#include <QSet>
#include <QString>
#include <memory>
#include <qcoro/qcorotask.h>

class NonceGate : public QObject {
    Q_OBJECT
public:
    // Held while one send of an account is between its nonce and its answer;
    // given back when destroyed.
    class Hold {
    public:
        Hold(std::shared_ptr<NonceGate> gate, QString account);
        Hold(Hold&& other) noexcept;
        Hold& operator=(Hold&& other) noexcept;
        Hold(const Hold&) = delete;
        ~Hold();

    private:
        std::shared_ptr<NonceGate> gate_;
        QString account_;
    };

    // Waits until no other send of `account` (any letter case) holds the gate.
    static QCoro::Task<Hold> enter(std::shared_ptr<NonceGate> gate, QString account);
    bool isHeld(const QString& account) const { return held_.contains(account.toLower()); }

signals:
    void released();

private:
    QSet<QString> held_; // lower-cased accounts
};
