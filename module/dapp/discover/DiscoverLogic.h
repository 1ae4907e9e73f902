#pragma once
// The discover tab's decisions, apart from its widgets: reading the
// directory's records (camelCase key first, then snake_case, any JSON value
// as its text), where the forward button and the taps lead, and which chain
// and address a dapp opens with.
#include "wallet/model/AccountBean.h"
#include "wallet/model/ChainBean.h"

#include <QJsonObject>
#include <QString>
#include <memory>
#include <optional>

namespace discover {

// The record's text under the first present key; none when neither is there.
std::optional<QString> field(const QJsonObject& record, const QString& camel, const QString& snake = {});

// The forward button: the text as typed when it starts with "http", else a
// web search for it; none for an empty field.
std::optional<QString> forwardAddress(const QString& typed);

enum class Tap { Nothing, Open, External, ComingSoon };
// A dapp item or popular card (urlType "4" leaves for the system browser on items).
Tap itemTap(const std::optional<QString>& url, const std::optional<QString>& urlType, bool itemRow);

struct Target {
    std::shared_ptr<ChainBean> chain;
    std::shared_ptr<AddressBean> address;
};
// The first chain of (60, firstNetwork) with an address of the account on
// it, else Solana (501, 101) likewise; none without either.
std::optional<Target> target(
    const QList<std::shared_ptr<ChainBean>>& chains, const std::optional<AccountBean>& account, qint64 firstNetwork);

// The web search the forward button opens (its host is ours to choose).
inline const QString kSearchAddress = QStringLiteral("https://www.google.com/search?q=");

} // namespace discover
