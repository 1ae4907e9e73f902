#include "SuiTransaction.h"

#include <stdexcept>

namespace suinode {

namespace {

class Reader {
public:
    explicit Reader(const QByteArray& bytes)
        : bytes_(bytes)
    {
    }
    quint8 u8()
    {
        need(1);
        return quint8(bytes_.at(at_++));
    }
    quint64 little(int width)
    {
        need(width);
        quint64 v = 0;
        for (int i = width - 1; i >= 0; --i)
            v = (v << 8) | quint8(bytes_.at(at_ + i));
        at_ += width;
        return v;
    }
    quint64 uleb128()
    {
        quint64 v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            const quint8 b = u8();
            v |= quint64(b & 0x7f) << shift;
            if (!(b & 0x80))
                return v;
        }
        throw std::runtime_error("bad length");
    }
    QByteArray fixed(int n)
    {
        need(n);
        const QByteArray out = bytes_.mid(at_, n);
        at_ += n;
        return out;
    }
    QByteArray vector()
    {
        const quint64 n = uleb128();
        if (n > quint64(bytes_.size()))
            throw std::runtime_error("vector longer than the transaction");
        return fixed(int(n));
    }
    bool atEnd() const { return at_ == bytes_.size(); }

private:
    void need(qsizetype n) const
    {
        if (at_ + n > bytes_.size())
            throw std::runtime_error("transaction data ends early");
    }
    const QByteArray& bytes_;
    qsizetype at_ = 0;
};

ObjectRef readRef(Reader& r)
{
    ObjectRef ref;
    ref.id = r.fixed(32);
    ref.version = r.little(8);
    ref.digest = r.vector();
    if (ref.digest.size() != 32)
        throw std::runtime_error("object digest is not 32 bytes");
    return ref;
}

Argument readArgument(Reader& r)
{
    Argument a;
    const quint64 tag = r.uleb128();
    switch (tag) {
    case Argument::GasCoin:
        a.kind = Argument::GasCoin;
        break;
    case Argument::Input:
    case Argument::Result:
        a.kind = Argument::Kind(tag);
        a.index = quint16(r.little(2));
        break;
    case Argument::NestedResult:
        a.kind = Argument::NestedResult;
        a.index = quint16(r.little(2));
        a.result = quint16(r.little(2));
        break;
    default:
        throw std::runtime_error("unknown argument kind");
    }
    return a;
}

QList<Argument> readArguments(Reader& r)
{
    QList<Argument> out;
    const quint64 n = r.uleb128();
    for (quint64 i = 0; i < n; ++i)
        out.append(readArgument(r));
    return out;
}

} // namespace

QString addressText(const QByteArray& bytes)
{
    return QStringLiteral("0x") + QString::fromLatin1(bytes.toHex());
}

SuiTransaction SuiTransaction::parse(const QByteArray& bytes)
{
    Reader r(bytes);
    if (r.uleb128() != 0)
        throw std::runtime_error("only transaction data version 1 is known");
    if (r.uleb128() != 0)
        throw std::runtime_error("only programmable transactions are supported");
    SuiTransaction tx;
    const quint64 inputs = r.uleb128();
    for (quint64 i = 0; i < inputs; ++i) {
        CallArg arg;
        const quint64 tag = r.uleb128();
        if (tag == 0) {
            arg.bytes = r.vector();
        } else if (tag == 1) {
            if (r.uleb128() != 0)
                throw std::runtime_error("only owned object inputs are supported");
            arg.pure = false;
            arg.object = readRef(r);
        } else {
            throw std::runtime_error("unknown input kind");
        }
        tx.inputs.append(arg);
    }
    const quint64 commands = r.uleb128();
    for (quint64 i = 0; i < commands; ++i) {
        Command c;
        const quint64 tag = r.uleb128();
        if (tag == Command::TransferObjects) {
            c.kind = Command::TransferObjects;
            c.arguments = readArguments(r);
            c.target = readArgument(r);
        } else if (tag == Command::SplitCoins || tag == Command::MergeCoins) {
            c.kind = Command::Kind(tag);
            c.target = readArgument(r);
            c.arguments = readArguments(r);
        } else {
            throw std::runtime_error("unsupported command");
        }
        tx.commands.append(c);
    }
    tx.sender = r.fixed(32);
    const quint64 payment = r.uleb128();
    for (quint64 i = 0; i < payment; ++i)
        tx.payment.append(readRef(r));
    tx.gasOwner = r.fixed(32);
    tx.gasPrice = r.little(8);
    tx.gasBudget = r.little(8);
    if (r.uleb128() != 0)
        throw std::runtime_error("expiring transactions are not supported");
    if (!r.atEnd())
        throw std::runtime_error("bytes after the transaction data");
    return tx;
}

} // namespace suinode
