#pragma once
// The detail sheet's decisions, apart from its widgets: the header from the
// status reply, the claim records from the records reply, the best luck, the
// status line, names of claimers and the claim times. Any thread (values).
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>
#include <functional>
#include <optional>

namespace redpacketdetail {

struct ClaimRecord {
    QString recordId;
    QString claimerUid;
    QString claimerName;
    QString claimAmount;
    QString claimTime; // milliseconds since 1970, as text
    QString claimerAvatarFileName;
};

struct Header {
    QString currency = QStringLiteral("USDT");
    QString senderUid;
    QString greeting;
    QString amount; // the total as received ("0" when none)
    QString total; // "20 USDT"
    int count = 0;
    int claimedCount = 0;
    int status = 0;
    QString claimedAmount = QStringLiteral("0"); // as received
    QString receiverUid;
    bool alreadyClaimed = false; // the asking user has claimed
};

// A friend's nickname by uid (empty when the uid is no friend or has none).
using FriendName = std::function<QString(const QString& uid)>;

// None when the reply does not parse or its "code" is not 0.
std::optional<Header> statusReply(const QString& reply);
std::optional<QList<ClaimRecord>> recordsReply(
    const QString& reply, const QString& ownUid, const FriendName& friendName);

// "%1个红包已全部领完", "红包已过期" or "已领取 %1/%2 个".
QString statusLine(int taken, int count, int status);
// "我", "用户", the friend's nickname, else "用户" + uid (its last 4 when 9 or longer).
QString resolveUserName(const QString& uid, const QString& ownUid, const FriendName& friendName);
// "我" for the user's packets, the friend's nickname, else "用户"; then "%1的红包".
QString senderLine(const QString& senderUid, const QString& ownUid, const FriendName& friendName);
// The row of the largest claim above 0 (the first of equals); -1 when none.
int bestLuckyIndex(const QList<ClaimRecord>& records);
// "HH:mm" today, "昨天 HH:mm" yesterday, else "MM-dd HH:mm"; empty for an
// empty, zero or negative time.
QString formatTimestamp(const QString& millis, const QDateTime& now, const QTimeZone& zone);
// The full page's lines, where they differ from the sheet's: the status line
// ("status" 2 all taken with the count, 3 expired and refunded, else taken of
// count with the claimed amount as received), the claimer's name (what
// friendName gives for a friend: the nickname, or the uid of a friend without
// one; else "用户" and the whole uid) and the sender's (a friend's nickname,
// else "用户").
QString pageStatusLine(const Header& header);
QString pageClaimerName(const QString& uid, const FriendName& friendName);
QString pageSenderLine(const QString& senderUid, const FriendName& friendName);
// The user's own amount line: from the records when the user is among them,
// else none (the page then shows "未领取").
std::optional<QString> pageOwnAmount(const QList<ClaimRecord>& records, const QString& ownUid, const QString& currency);

// "%.0f" whole, else "%.2f", with the currency.
QString amountLine(const QString& amount, const QString& currency);

} // namespace redpacketdetail
