#pragma once
// A signing key of one address: the 32 key bytes, wiped when the last copy
// goes. Copies share the bytes. Never printed: it has no text form.
#include <QByteArray>
#include <QString>
#include <memory>

class PrivateKey {
public:
    PrivateKey() = default;
    // From the stored hexadecimal text ("0x" allowed). A text that is not 32
    // bytes of hex gives a key that is not valid; nothing is thrown or logged.
    static PrivateKey fromHex(const QString& hex);

    bool isValid() const { return bytes_ && bytes_->size() == 32; }
    // The key bytes, empty when not valid. The caller wipes its copy.
    QByteArray data() const { return isValid() ? *bytes_ : QByteArray(); }

private:
    struct Wiped {
        void operator()(QByteArray* b) const;
    };
    std::shared_ptr<const QByteArray> bytes_;
};
