#pragma once
// The WalletConnect event stream the SDK offers: one broadcast stream per
// engine, made on first use. emitEvent() stamps the event with the local time and
// adds it unless the stream is closed. Main thread only.
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariantMap>

struct NimboWalletWcEvent {
    QString kind; // what happened ("approved", "v2Failed", "lifecycle", ...)
    QVariantMap data; // its details; never secrets
    QDateTime time; // set by emit
};

class NimboWalletWcObserver : public QObject {
    Q_OBJECT
public:
    static NimboWalletWcObserver& stream();
    // "emit" is a Qt keyword here.
    static void emitEvent(NimboWalletWcEvent event);

    void close() { closed_ = true; }
    bool isClosed() const { return closed_; }

signals:
    void emitted(const NimboWalletWcEvent& event);

private:
    bool closed_ = false;
};
