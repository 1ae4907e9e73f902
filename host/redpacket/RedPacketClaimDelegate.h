#pragma once
// Draws a claim row of RedPacketClaimModel: the avatar circle, the name over
// the time, the amount at the right and the best-luck badge under it, in the
// sizes of the detail sheet or of the full page. Main thread.
#include <QStyledItemDelegate>

class RedPacketClaimDelegate : public QStyledItemDelegate {
public:
    struct Metrics {
        int rowHeight;
        int avatar;
        int name;
        int time;
        int amount;
        QSize badge;
        int badgeText;
        // A hairline under each row (the sheet's; the page has none).
        bool divider;
    };
    static Metrics sheetMetrics() { return { 60, 40, 14, 11, 15, { 48, 14 }, 9, true }; }
    static Metrics pageMetrics() { return { 68, 44, 15, 12, 17, { 52, 16 }, 10, false }; }

    RedPacketClaimDelegate(const Metrics& metrics, QObject* parent);
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    Metrics m_;
};
