#pragma once
// The placeholder of a media bubble while its content loads: a light grey
// box with a turning activity indicator, or with the attachment icon, in the
// middle. The list draws pictures, so the indicator turns by being drawn at
// the step the clock is at each time the bubble is painted.
#include "ui/ActivityIndicatorView.h"

#include <QImage>
#include <QSizeF>

class QPainter;

class CVXMessagesMediaPlaceholderView {
public:
    static constexpr double kDefaultWidth = 200;
    static constexpr double kDefaultHeight = 120;
    // The indicator's spokes, and how long it rests on each.
    static constexpr int kActivitySteps = ActivityIndicatorView::kSteps;
    static constexpr qint64 kActivityStepMs = ActivityIndicatorView::kStepMs;

    static QImage viewWithActivityIndicator(const QSizeF& size = QSizeF(kDefaultWidth, kDefaultHeight), int step = 0);
    static QImage viewWithAttachmentIcon(const QSizeF& size = QSizeF(kDefaultWidth, kDefaultHeight));
    // The grey box alone.
    static QImage background(const QSizeF& size);
    // The indicator at step (any integer; it wraps) over the middle of view.
    static QImage withActivityIndicator(const QImage& view, int step);
    // The step the indicator shows now by the app's clock.
    static int currentActivityStep();
};
