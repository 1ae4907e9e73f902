#pragma once
// The state of a bridge order as the bridge screens show it: "DONE",
// "FAILED", "PENDING" (or the second provider's own texts).
#include <QString>

struct LifiStatus {
    QString status;

    bool isDone() const { return status.compare(QLatin1String("done"), Qt::CaseInsensitive) == 0; }
    bool isFailed() const
    {
        return status.compare(QLatin1String("failed"), Qt::CaseInsensitive) == 0
            || status.compare(QLatin1String("invalid"), Qt::CaseInsensitive) == 0;
    }
    friend bool operator==(const LifiStatus&, const LifiStatus&) = default;
};
