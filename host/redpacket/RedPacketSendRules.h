#pragma once
// The send sheet's decisions, apart from its widgets: which rows a chat and a
// packet type show, the packet count, the total and hint lines, the ordered
// send checks, the confirm card's lines, the currencies offered from the
// product account, and the create request and message content of a packet.
// Amounts are exact decimals. Main thread (a value object).
#include "base/Decimal.h"
#include "redpacket/RedPacketContent.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

class RedPacketSendRules {
public:
    enum ChatType { Single = 1, Group = 2 };
    enum Type { Normal = 1, Lucky = 2, Exclusive = 3 };
    static constexpr int kMaxTotal = 2000;

    struct Currency {
        QString symbol;
        QString balance;
        bool operator==(const Currency&) const = default;
    };
    // What the confirm card shows and the create request sends.
    struct Confirmed {
        base::Decimal amount; // the total for normal group packets
        int count = 1;
        QString greeting;
    };
    struct CheckResult {
        QString error; // the first failing check's message; empty when all pass
        Confirmed confirmed;
    };
    // The create call's values (HttpRestHelper createRedPacket/createGroupRedPacket).
    struct CreateRequest {
        bool inGroup = false;
        QString toId; // friend uid or group id
        QString amount; // eight decimals
        QString currency;
        int count = 1;
        int type = 1;
        QString exclusiveUid;
        QString message;
        QString paymentMethod = QStringLiteral("tolvana");
        QString imUid;
        QString tolvanaToken;
    };

    RedPacketSendRules(ChatType chatType, const QString& toId, int memberCount = 0);

    ChatType chatType() const { return chatType_; }
    QString toId() const { return toId_; }
    int memberCount() const { return memberCount_; }
    int currentType() const { return currentType_; }
    void setCurrentType(int type) { currentType_ = type; }
    QString selectedCurrency() const
    {
        return selectedCurrency_.isEmpty() ? QStringLiteral("USDT") : selectedCurrency_;
    }
    void setSelectedCurrency(const QString& symbol) { selectedCurrency_ = symbol; }
    QList<Currency> walletCurrencies() const { return walletCurrencies_; }
    // Stores the list and selects its first entry (when there is one).
    void setWalletCurrencies(const QList<Currency>& list);
    QString exclusiveUid() const { return exclusiveUid_; }
    QString exclusiveNickname() const { return exclusiveNickname_; }
    // A choice stays when the packet type changes.
    void setExclusiveMember(const QString& uid, const QString& nickname);

    // The fields as typed.
    QString amountText;
    QString countText;
    QString messageText;

    bool showsTypeRow() const { return chatType_ == Group; }
    bool showsMemberRow() const { return chatType_ == Group && currentType_ == Exclusive; }
    bool showsCountRow() const { return chatType_ == Group && currentType_ != Exclusive; }
    QString title() const;
    QString amountTitle() const;
    // 1 in a one-to-one chat and for exclusive packets; else the count
    // field's leading integer, raised to 1.
    int packetCount() const;
    base::Decimal amount() const;
    base::Decimal total() const;
    // "¥ 0.00" before the first computation is the sheet's; these are after.
    QString totalLine() const;
    QString hintLine() const;
    QString greeting() const;

    // The send checks in order, with the user and token present or not.
    CheckResult check(bool imUserLoggedIn, bool hasProductToken, const char* noTokenKey = "err_no_token") const;
    // The confirm card's type line and count line (empty when not shown).
    QString confirmTypeLine() const;
    QString confirmCountLine(int count) const;

    CreateRequest createRequest(const Confirmed& confirmed, const QString& imUid, const QString& token) const;
    // The message content of a paid packet: the values sent with the create
    // request and the create reply's ids.
    RedPacketContent content(const CreateRequest& sent, const QString& packetId, const QString& tradeNo) const;

    // The currencies the product account's user record offers: balances
    // above 0 of hkd/kwo/usd/usdt, "USDT" first then by symbol; USDT with
    // "0.00" when none is above 0. Nothing when the body is not a 200 reply
    // with "data": balances that were not read are no zero balances.
    static std::optional<QList<Currency>> currenciesFromUserRecord(const QByteArray& body);
    static QList<Currency> defaultCurrencies()
    {
        return { Currency { QStringLiteral("USDT"), QStringLiteral("0.00") } };
    }

private:
    ChatType chatType_;
    QString toId_;
    int memberCount_ = 0;
    int currentType_;
    QString selectedCurrency_ = QStringLiteral("USDT");
    QList<Currency> walletCurrencies_;
    QString exclusiveUid_;
    QString exclusiveNickname_;
};
