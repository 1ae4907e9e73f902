#pragma once
// What the last refresh of a wallet's balances could not read from the chains:
// whole addresses (their chain did not answer) and single lines of an address
// (one token, or the coin: token id -1). Their stored balances stay as they
// were, so the screens show them as not current. Any thread; a plain value.
#include <QSet>
#include <utility>

struct UnreadBalances {
    // The wallet's addresses could not be listed: nothing was read.
    bool all = false;
    QSet<qint64> addresses;
    QSet<std::pair<qint64, qint64>> lines; // (aaId, token id)

    bool isEmpty() const { return !all && addresses.isEmpty() && lines.isEmpty(); }
    bool covers(qint64 aaId, qint64 tokenId) const
    {
        return all || addresses.contains(aaId) || lines.contains({ aaId, tokenId });
    }
    void add(const UnreadBalances& other)
    {
        all = all || other.all;
        addresses.unite(other.addresses);
        lines.unite(other.lines);
    }
    bool operator==(const UnreadBalances& other) const = default;
};
