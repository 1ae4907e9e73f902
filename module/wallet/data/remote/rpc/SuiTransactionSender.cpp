#include "SuiTransactionSender.h"

#include "wallet/core/WalletCoreError.h"

#include <QString>

namespace {

// Walks the BCS layout without keeping what it reads; only the position of
// the sender matters, and it lies behind every input and command.
class BcsCursor {
public:
    explicit BcsCursor(const QByteArray& bytes)
        : bytes_(bytes)
    {
    }

    quint64 uleb()
    {
        quint64 value = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            const quint8 b = byte();
            value |= quint64(b & 0x7f) << shift;
            if (!(b & 0x80))
                return value;
        }
        fail("a length is too long");
    }
    quint64 count()
    {
        const quint64 n = uleb();
        if (n > quint64(bytes_.size() - at_))
            fail("a list is longer than the data");
        return n;
    }
    void skip(qsizetype n)
    {
        if (n < 0 || at_ + n > bytes_.size())
            fail("the data ends early");
        at_ += n;
    }
    void skipVector() { skip(qsizetype(count())); }
    QByteArray take(qsizetype n)
    {
        skip(n);
        return bytes_.mid(at_ - n, n);
    }
    bool atEnd() const { return at_ == bytes_.size(); }
    [[noreturn]] static void fail(const char* why)
    {
        throw WalletCoreError(QStringLiteral("The dapp's Sui transaction cannot be read: %1").arg(QLatin1String(why)));
    }

private:
    quint8 byte()
    {
        skip(1);
        return quint8(bytes_.at(at_ - 1));
    }
    const QByteArray& bytes_;
    qsizetype at_ = 0;
};

constexpr qsizetype kAddress = 32;

void skipObjectRef(BcsCursor& c)
{
    c.skip(kAddress + 8); // id, version
    c.skipVector(); // digest
}

void skipTypeTag(BcsCursor& c, int depth = 0)
{
    if (depth > 64)
        BcsCursor::fail("a type is nested too deeply");
    switch (c.uleb()) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 8:
    case 9:
    case 10:
        return; // bool, u8, u64, u128, address, signer, u16, u32, u256
    case 6:
        skipTypeTag(c, depth + 1); // vector
        return;
    case 7: { // struct: address, module, name, type parameters
        c.skip(kAddress);
        c.skipVector();
        c.skipVector();
        for (quint64 n = c.count(); n > 0; --n)
            skipTypeTag(c, depth + 1);
        return;
    }
    default:
        BcsCursor::fail("an unknown type tag");
    }
}

void skipArgument(BcsCursor& c)
{
    switch (c.uleb()) {
    case 0:
        return; // the gas coin
    case 1:
        c.skip(2);
        return; // input
    case 2:
        c.skip(2);
        return; // result
    case 3:
        c.skip(4);
        return; // nested result
    default:
        BcsCursor::fail("an unknown argument");
    }
}

void skipArguments(BcsCursor& c)
{
    for (quint64 n = c.count(); n > 0; --n)
        skipArgument(c);
}

void skipInput(BcsCursor& c)
{
    switch (c.uleb()) {
    case 0: // pure bytes
        c.skipVector();
        return;
    case 1: // object
        switch (c.uleb()) {
        case 0:
        case 2:
            skipObjectRef(c);
            return; // owned or immutable, receiving
        case 1:
            c.skip(kAddress + 8 + 1);
            return; // shared: id, initial version, mutable
        default:
            BcsCursor::fail("an unknown object argument");
        }
    default:
        BcsCursor::fail("an unknown input");
    }
}

void skipModules(BcsCursor& c)
{
    for (quint64 n = c.count(); n > 0; --n)
        c.skipVector();
    for (quint64 n = c.count(); n > 0; --n)
        c.skip(kAddress);
}

void skipCommand(BcsCursor& c)
{
    switch (c.uleb()) {
    case 0: // move call: package, module, function, type arguments, arguments
        c.skip(kAddress);
        c.skipVector();
        c.skipVector();
        for (quint64 n = c.count(); n > 0; --n)
            skipTypeTag(c);
        skipArguments(c);
        return;
    case 1: // transfer objects
        skipArguments(c);
        skipArgument(c);
        return;
    case 2: // split coins
    case 3: // merge coins
        skipArgument(c);
        skipArguments(c);
        return;
    case 4: // publish
        skipModules(c);
        return;
    case 5: // make move vector
        if (c.uleb() == 1)
            skipTypeTag(c);
        skipArguments(c);
        return;
    case 6: // upgrade
        skipModules(c);
        c.skip(kAddress);
        skipArgument(c);
        return;
    default:
        BcsCursor::fail("an unknown command");
    }
}

} // namespace

QByteArray SuiTransactionSender::of(const QByteArray& txBytes)
{
    BcsCursor c(txBytes);
    if (c.uleb() != 0)
        BcsCursor::fail("not version 1 transaction data");
    if (c.uleb() != 0)
        BcsCursor::fail("not a programmable transaction");
    for (quint64 n = c.count(); n > 0; --n)
        skipInput(c);
    for (quint64 n = c.count(); n > 0; --n)
        skipCommand(c);
    const QByteArray sender = c.take(kAddress);
    // Gas data and expiration follow; reading them proves the sender was
    // found where a whole transaction puts it.
    for (quint64 n = c.count(); n > 0; --n)
        skipObjectRef(c);
    c.skip(kAddress + 8 + 8);
    switch (c.uleb()) {
    case 0:
        break;
    case 1:
        c.skip(8);
        break;
    default:
        BcsCursor::fail("an unknown expiration");
    }
    if (!c.atEnd())
        BcsCursor::fail("bytes follow the transaction");
    return sender;
}
