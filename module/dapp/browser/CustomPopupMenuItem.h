#pragma once
// One entry of a browser popup menu (CustomPopupMenu): its content at the
// start of a row at least `height` high, 16 in from either side. Its texts
// take the menu's text style, or that style in the theme's disabled colour
// while the entry is disabled, its icons then drawn at 38 % opacity; the
// change fades over 200 ms. Tapped (or Return, Enter or Space while it has
// the focus), an enabled entry closes its menu with its value; a disabled
// one takes no taps and cannot take the focus. Its maker names it. UI
// thread only.
#include <QVariant>
#include <QVariantAnimation>
#include <QWidget>

class QLabel;

namespace browser {

class CustomPopupMenuItem : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFadeMs = 200;
    static constexpr double kDisabledIconOpacity = 0.38;

    CustomPopupMenuItem(
        QVariant value, QWidget* child, bool enabled = true, int height = 48, QWidget* parent = nullptr);

    // The content most entries have: the label at the start, an icon (a
    // glyph, drawn black) at the end.
    static QWidget* labelled(const QString& label, const QString& icon);
    // Puts another text into a content made by labelled().
    void setLabel(const QString& label);

    const QVariant& value() const { return value_; }
    QWidget* child() const { return child_; }
    // The colour its texts are drawn in now (mid-fade, the colour between).
    QColor textColour() const { return shown_; }
    // Closes the menu with the value when the entry is enabled.
    void handleTap();

signals:
    void tapped(const QVariant& value);

protected:
    void changeEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QColor targetColour() const;
    void paintTexts(const QColor& colour);
    void showEnabled(bool animate);

    QVariant value_;
    QWidget* child_;
    QColor shown_;
    QVariantAnimation fade_;
};

} // namespace browser
