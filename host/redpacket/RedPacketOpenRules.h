#pragma once
// The open view's decisions, apart from its widgets: what the card shows once
// the status and the claim records are in, and what a claim's reply does.
// Who may claim is the server's call; the card only leaves out the button
// on a packet made for someone else. Any thread (value functions).
#include <QString>
#include <optional>

namespace redpacketopen {

struct Decision {
    bool showOpenButton = false;
    QString hint; // empty: hidden
    QString claimedAmount; // the user's own claim ("amount currency"); empty: none
    QString typeLine; // the total ("20 USDT"); empty: keep the type word
    int finalStatus = 0; // 2 or 3 for the delegate; 0 none
};

// The card after both queries answered; a query that reported failure has no
// text. exclusiveFor: the receiver of an exclusive packet (empty for the
// other kinds); anyone else gets "仅指定成员可领取" in place of the button.
Decision decide(const std::optional<QString>& statusText, const std::optional<QString>& recordsText,
    const QString& ownUid, const QString& exclusiveFor = {});

struct ClaimOutcome {
    bool claimed = false;
    QString amount; // the reply's "claim_amount" as sent
    QString currency; // "USDT" when the reply names none
    QString shown; // the claimed area's text
    QString hint; // failure text; empty on success
    bool showOpenButton = false; // another try is offered
};
ClaimOutcome claimReply(bool ok, const QString& reply);

// "%1的红包" with "我", the given name or "用户".
QString senderLine(const QString& senderUid, const QString& senderName, const QString& ownUid);
// 2 lucky, 3 exclusive, anything else normal.
QString typeWord(int packetType);

} // namespace redpacketopen
