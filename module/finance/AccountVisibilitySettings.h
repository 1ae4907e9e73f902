#pragma once
// Which accounts the finance home adds into its total.
#include <QString>
#include <QStringList>

namespace finance {

struct AccountVisibilitySettings {
    bool cardVisible = true;
    bool fiatVisible = true;
    bool usdtVisible = true;
    bool kwoVisible = true;

    bool operator==(const AccountVisibilitySettings&) const = default;

    // The labels of the visible accounts, in this order: "卡片", "法币", "USDT", "KWO".
    QStringList visibleAccounts() const
    {
        QStringList out;
        if (cardVisible)
            // text-check: allow (log text)
            out << QStringLiteral("卡片");
        if (fiatVisible)
            // text-check: allow (log text)
            out << QStringLiteral("法币");
        if (usdtVisible)
            out << QStringLiteral("USDT");
        if (kwoVisible)
            out << QStringLiteral("KWO");
        return out;
    }

    QString toString() const
    {
        const auto b = [](bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); };
        // text-check: allow (log text)
        return QStringLiteral("卡片:") + b(cardVisible) + QStringLiteral(", 法币:") + b(fiatVisible)
            + QStringLiteral(", USDT:") + b(usdtVisible) + QStringLiteral(", KWO:") + b(kwoVisible);
    }
};

} // namespace finance
