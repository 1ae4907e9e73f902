#pragma once
// Sui transaction data as the fake node reads it: a version 1 programmable
// transaction of pure and owned-object inputs and the coin commands
// (TransferObjects, SplitCoins, MergeCoins), the sender, the gas data and no
// expiration. Anything else is refused with a clear reason.
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace suinode {

struct ObjectRef {
    QByteArray id; // 32 bytes
    quint64 version = 0;
    QByteArray digest; // 32 bytes
};

struct Argument {
    enum Kind { GasCoin = 0, Input = 1, Result = 2, NestedResult = 3 } kind = GasCoin;
    quint16 index = 0;
    quint16 result = 0;
};

struct Command {
    enum Kind { TransferObjects = 1, SplitCoins = 2, MergeCoins = 3 } kind = TransferObjects;
    Argument target; // the coin split or merged into, or the recipient
    QList<Argument> arguments; // amounts, merged coins or transferred objects
};

struct CallArg {
    bool pure = true;
    QByteArray bytes; // pure value
    ObjectRef object;
};

struct SuiTransaction {
    QList<CallArg> inputs;
    QList<Command> commands;
    QByteArray sender; // 32 bytes
    QList<ObjectRef> payment;
    QByteArray gasOwner;
    quint64 gasPrice = 0;
    quint64 gasBudget = 0;

    // Throws std::runtime_error naming what is wrong.
    static SuiTransaction parse(const QByteArray& bytes);
};

// "0x" + 64 lower-case hex digits.
QString addressText(const QByteArray& bytes);

} // namespace suinode
