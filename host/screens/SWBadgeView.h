#pragma once
// The unread badge: a red dot for an empty text, a circle for a value up to 9
// (and texts without leading digits), a capsule from 10 ("99+" included), with
// an optional white ring. Its size follows the text. Main thread only.
#include <QColor>
#include <QFont>
#include <QSizeF>
#include <QWidget>

// The badge's measures, decided from its text and font alone.
struct BadgeGeometry {
    // The integer value of the text's leading digits (0 without any).
    static int integerValue(const QString& text);
    static qreal leftPadding(const QString& text) { return integerValue(text) >= 10 ? 6 : 2; }
    static bool isCapsule(const QString& text) { return integerValue(text) >= 10; }
    // The text's size in the font, at least as wide as high; empty for no text.
    static QSizeF badgeSize(const QString& text, const QFont& font);
    static QSizeF frameSize(
        const QString& text, const QFont& font, qreal leftPadding, qreal topPadding, qreal ringWidth);
};

class SWBadgeView : public QWidget {
    Q_OBJECT
public:
    explicit SWBadgeView(QWidget* parent = nullptr);
    // A new badge sized for the text (null taken as "") and showing it.
    static SWBadgeView* viewWithBadgeTip(const QString& text, QWidget* parent = nullptr);

    QString badgeValue() const { return badgeValue_; }
    // Stores the text, sets the paddings for it, resizes and redraws.
    void setBadgeValue(const QString& value);
    qreal badgeLeftPadding() const { return leftPadding_; }
    qreal badgeTopPadding() const { return topPadding_; }
    qreal whiteCircleWidth() const { return ringWidth_; }
    void setWhiteCircleWidth(qreal width) { ringWidth_ = width; }
    // These only store the value.
    void setBadgeTextFont(const QFont& font) { font_ = font; }
    void setBadgeBackgroundColor(const QColor& color) { background_ = color; }
    void setBadgeTextColor(const QColor& color) { textColor_ = color; }
    QColor badgeBackgroundColor() const { return background_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void justInit();

    QString badgeValue_;
    QColor background_;
    QColor textColor_;
    QFont font_;
    qreal leftPadding_ = 0;
    qreal topPadding_ = 0;
    qreal ringWidth_ = 0;
};
