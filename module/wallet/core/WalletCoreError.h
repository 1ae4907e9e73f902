#pragma once
// The one exception type of the wallet core pieces. It derives from QException
// so that it can cross a QFuture from a worker thread to the main thread.
#include <QException>
#include <QString>

class WalletCoreError : public QException {
public:
    explicit WalletCoreError(QString message)
        : message_(std::move(message))
        , utf8_(message_.toUtf8())
    {
    }
    const char* what() const noexcept override { return utf8_.constData(); }
    QString message() const { return message_; }
    void raise() const override { throw *this; }
    WalletCoreError* clone() const override { return new WalletCoreError(*this); }

private:
    QString message_;
    QByteArray utf8_;
};

// A request that went out and got no answer in time: whether the peer acted
// on it is not known (a broadcast transaction may be on its way).
class NoAnswerError : public WalletCoreError {
public:
    using WalletCoreError::WalletCoreError;
    void raise() const override { throw *this; }
    NoAnswerError* clone() const override { return new NoAnswerError(*this); }
};
