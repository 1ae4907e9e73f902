#pragma once
// A chain the bridge serves: its network id, its name as the bridge
// configuration spells it, and that name in lower case.
#include <QString>

struct LifiChain {
    qint64 id = 0;
    QString name;
    QString key;

    // name + "(" + id + ")"
    QString toString() const { return name + QLatin1Char('(') + QString::number(id) + QLatin1Char(')'); }
    friend bool operator==(const LifiChain&, const LifiChain&) = default;
};
