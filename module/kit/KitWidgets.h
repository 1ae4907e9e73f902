#pragma once
// The kit's small screen parts: the bordered icon button, the digit keypad,
// the empty-state view, the tappable cell and the settings row, the badge, the
// tab-bar edge fade, the selection dot, the asset image, the right-to-left
// mirror and the fixed-height label. Interactive parts have stable object names.
#include <QLabel>
#include <QWidget>
#include <functional>
#include <optional>

namespace kit {

// Makes its whole area, empty parts included, answer a tap.
class CellGestureDetector : public QWidget {
public:
    CellGestureDetector(QWidget* child, std::function<void()> onTap, QWidget* parent = nullptr);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void()> onTap_;
};

class HomeButton : public CellGestureDetector {
public:
    HomeButton(QWidget* child, std::function<void()> onTap, int width = 33, int height = 33, int padding = 7, QWidget* parent = nullptr);
};

class NumberKeyboardWidget : public QWidget {
public:
    NumberKeyboardWidget(std::function<void(const QString&)> onNumber, std::function<void()> onDelete, QWidget* parent = nullptr);
    // Keys are named "key_0" to "key_9", "key_blank" and "key_delete".
};

class UnusualStatusView : public QWidget {
public:
    UnusualStatusView(const QString& message, std::optional<QString> buttonText = std::nullopt,
                      std::function<void()> onButtonTap = {}, QWidget* parent = nullptr);
};

class UserCenterCell : public CellGestureDetector {
public:
    UserCenterCell(std::optional<QString> title, const QString& value, std::function<void()> onTap, QWidget* parent = nullptr);
};

// Shows nothing and takes no room for a count of 0, the only count any screen passes.
class BadgeNumberView : public QLabel {
public:
    explicit BadgeNumberView(int count, QWidget* parent = nullptr);
};

// Lays a fade to white over the end of a tab bar; taps go through to the bar.
class GradientSide : public QWidget {
public:
    GradientSide(QWidget* tabBar, int width = 28, QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* fade_;
    int width_;
};

class SelectedPoint : public QWidget {
public:
    SelectedPoint(const QColor& color, const QColor& ringColor = QColor::fromRgba(0xFF0978FE), int size = 16, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor color_, ring_;
};

// A raster image asset, looked up in bundle/assets/<package>/<path>.
class SvgImage : public QLabel {
public:
    SvgImage(const QString& path, std::optional<QString> package = std::nullopt, std::optional<int> width = std::nullopt,
             std::optional<int> height = std::nullopt, std::optional<QColor> color = std::nullopt, QWidget* parent = nullptr);
    // The package an asset is read from: the given one, the kit's own for
    // "assets/images/...", else the application's (empty).
    static QString packageFor(const QString& path, const std::optional<QString>& package);
    static QString assetFile(const QString& path, const std::optional<QString>& package);
};

// Shows its child mirrored left to right in a right-to-left layout.
class VerticalMirrorView : public QWidget {
public:
    explicit VerticalMirrorView(QWidget* child, QWidget* parent = nullptr);
    bool isMirrored() const;

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* child_;
};

// A label whose height is 1.1 times its font size, whatever glyphs it holds.
class FixedMiddleText : public QLabel {
public:
    explicit FixedMiddleText(const QString& text, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
};

} // namespace kit
