#pragma once
// A tab underline moved by an offset: the tab's rectangle less the insets,
// cut to a strip as high as the line at its bottom and shifted by (dx, dy);
// painted as one square-capped line along the strip's bottom, the strip
// first reduced by half the line width on every side.
#include "kit/Palette.h"

#include <QColor>
#include <QMargins>
#include <QPointF>
#include <QRectF>
#include <optional>

class QPainter;

struct BorderSide {
    QColor color = palette::white;
    double width = 2;
    bool operator==(const BorderSide&) const = default;
};

class OffsetUnderlineTabIndicator {
public:
    OffsetUnderlineTabIndicator(
        QPointF offset = {}, BorderSide borderSide = {}, QMarginsF insets = {}, bool rightToLeft = false)
        : offset_(offset)
        , borderSide_(borderSide)
        , insets_(insets)
        , rightToLeft_(rightToLeft)
    {
    }

    QRectF indicatorRect(const QRectF& tab) const;
    // The clip path of a tab: its underline rectangle.
    QRectF clipRect(const QRectF& tab) const { return indicatorRect(tab); }
    void paint(QPainter& painter, const QRectF& tab) const;
    // The line painted: from the reduced strip's bottom-left to its bottom-right.
    std::pair<QPointF, QPointF> line(const QRectF& tab) const;
    // Blends sides and insets towards another indicator; the result has no offset.
    static OffsetUnderlineTabIndicator lerp(
        const OffsetUnderlineTabIndicator& a, const OffsetUnderlineTabIndicator& b, double t);

    QPointF offset() const { return offset_; }
    BorderSide borderSide() const { return borderSide_; }
    QMarginsF insets() const { return insets_; }

private:
    QPointF offset_;
    BorderSide borderSide_;
    QMarginsF insets_;
    bool rightToLeft_;
};
