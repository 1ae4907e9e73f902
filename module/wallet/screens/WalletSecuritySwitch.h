#pragma once
// The security screen's biometric switch as the route keeps it: the screen is
// built anew whenever its handler's state changes, while a password sheet or
// a biometric check it started may still be open. The flows change this
// shared value, and whichever screen is shown then draws it. Main thread only.
#include <QObject>

class WalletSecuritySwitch : public QObject {
    Q_OBJECT
public:
    bool isOn() const { return on_; }
    // Whether the stored setting has been read once (when the route opened).
    bool wasRead() const { return read_; }
    void markRead() { read_ = true; }
    void set(bool on)
    {
        on_ = on;
        emit changed();
    }

signals:
    void changed();

private:
    bool on_ = false;
    bool read_ = false;
};
