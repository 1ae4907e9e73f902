#pragma once
// A stream of block heights owned by whoever shows them: listeners come and
// go, and adding to a closed stream fails.
#include <QObject>

class BlockHeightController : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // False once closed or when nobody listens.
    bool hasListener() const { return listeners_ > 0 && !closed_; }
    bool isClosed() const { return closed_; }
    void listen() { ++listeners_; }
    void cancel()
    {
        if (listeners_ > 0)
            --listeners_;
    }
    void close() { closed_ = true; }
    // Throws WalletCoreError when closed.
    void add(qint64 height);

signals:
    void heightAdded(qint64 height);

private:
    int listeners_ = 0;
    bool closed_ = false;
};
