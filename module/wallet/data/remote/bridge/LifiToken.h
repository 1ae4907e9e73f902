#pragma once
// A token the bridge moves on one chain.
#include <QString>

struct LifiToken {
    QString address;
    QString symbol;
    int decimals = 18;

    friend bool operator==(const LifiToken&, const LifiToken&) = default;
};
