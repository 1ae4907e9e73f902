#pragma once
// The kit's small screen parts: the bordered icon button, the digit keypad,
// the empty-state view, the tappable cell and the settings row, the badge, the
// tab-bar edge fade, the selection dot, the asset image, the right-to-left
// mirror and the fixed-height label. Parts that show once per screen name
// their widgets "<part>.<widget>" ("keypad.key0", "status.button"); parts that
// repeat (buttons, cells, images, badges) are named by the screen that uses
// them. Names are never style selectors. Labels show plain text.
#include "ThemeColorData.h"
#include "kit/ElidedLabel.h"

#include <QLabel>
#include <QPixmap>
#include <QWidget>
#include <functional>
#include <optional>

class QPainter;

namespace shell {
class AppStrings;
}

namespace kit {

// A widget that paints a rounded box (fill, border, radius) behind its children.
class DecoratedBox : public QWidget {
public:
    explicit DecoratedBox(QWidget* parent = nullptr);
    void setDecoration(std::optional<BoxDecoration> decoration);
    const std::optional<BoxDecoration>& decoration() const { return decoration_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<BoxDecoration> decoration_;
};

// Makes its whole area, empty parts included, answer a tap.
class CellGestureDetector : public DecoratedBox {
public:
    CellGestureDetector(QWidget* child, std::function<void()> onTap, QWidget* parent = nullptr);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void()> onTap_;
};

class HomeButton : public CellGestureDetector {
public:
    HomeButton(QWidget* child, std::function<void()> onTap, int width = 33, int height = 33, int padding = 7,
        QWidget* parent = nullptr);
};

class NumberKeyboardWidget : public QWidget {
public:
    NumberKeyboardWidget(
        std::function<void(const QString&)> onNumber, std::function<void()> onDelete, QWidget* parent = nullptr);
    // Keys are named "keypad.key0" to "keypad.key9", "keypad.blank" and "keypad.delete".
};

// The message is "status.message", the button "status.button".
class UnusualStatusView : public QWidget {
public:
    UnusualStatusView(const QString& message, std::optional<QString> buttonText = std::nullopt,
        std::function<void()> onButtonTap = {}, QWidget* parent = nullptr);
};

// The failed state of a page's or a list's load: the catalogue's "load
// failed" text, or the page's own, with the retry button, which calls onRetry.
// Named "failedLoad" until its page names it.
UnusualStatusView* failedLoadView(
    QWidget* parent, std::function<void()> onRetry, std::optional<QString> message = std::nullopt);
// The same in one language's texts, for pages that read one language whatever
// the app's is (the shop's read Chinese).
UnusualStatusView* failedLoadView(QWidget* parent, std::function<void()> onRetry, const shell::AppStrings& texts,
    std::optional<QString> message = std::nullopt);

class UserCenterCell : public CellGestureDetector {
public:
    UserCenterCell(
        std::optional<QString> title, const QString& value, std::function<void()> onTap, QWidget* parent = nullptr);
    // Cut with an ellipsis where its room ends instead of widening the row.
    ElidedLabel* titleLabel() const { return title_; }
    QLabel* valueLabel() const { return value_; }

private:
    ElidedLabel* title_ = nullptr;
    QLabel* value_ = nullptr;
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
    class Fade;
    Fade* fade_;
    int width_;
};

class SelectedPoint : public QWidget {
public:
    // The size every list row gives it.
    static constexpr int kSize = 16;
    // The ring is the accent colour unless given.
    SelectedPoint(
        const QColor& color, std::optional<QColor> ringColor = std::nullopt, int size = 16, QWidget* parent = nullptr);
    // The dot in a box of a list row's own drawing: the ring filling it, the
    // colour's dot of half its size in the middle.
    static void paint(QPainter& painter, const QRectF& box, const QColor& color, const QColor& ring);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor color_, ring_;
};

// How an image fills its box: whole inside it (contain), covering it and cut
// (cover), stretched to it (fill), or as wide or as high as the box.
enum class ImageFit { Contain, Cover, Fill, FitWidth, FitHeight };

// A raster image asset, looked up in bundle/assets/<package>/<path>. The
// kit's own pictures (the empty state's, the keypad's delete key) are drawn
// here when the bundle holds no file for them.
class SvgImage : public QLabel {
public:
    SvgImage(const QString& path, std::optional<QString> package = std::nullopt,
        std::optional<int> width = std::nullopt, std::optional<int> height = std::nullopt,
        std::optional<QColor> color = std::nullopt, QWidget* parent = nullptr);
    // Contain until set.
    void setFit(ImageFit fit);
    ImageFit fit() const { return fit_; }
    // The package an asset is read from: the given one, the kit's own for
    // "assets/images/...", else the application's (empty).
    static QString packageFor(const QString& path, const std::optional<QString>& package);
    static QString assetFile(const QString& path, const std::optional<QString>& package);
    // The kit's own drawing of one of its pictures; null for other paths.
    static QPixmap kitPicture(const QString& path, const std::optional<QString>& package);

private:
    void render();

    QPixmap source_;
    std::optional<int> width_;
    std::optional<int> height_;
    ImageFit fit_ = ImageFit::Contain;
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

// A label for texts that may come from peers, servers or users: shown as
// given, never as markup. Every page label starts here.
QLabel* plainLabel(const QString& style, QWidget* parent, Qt::Alignment alignment = {}, const QString& name = {});

// A label whose height is 1.1 times its font size, whatever glyphs it holds.
class FixedMiddleText : public QLabel {
public:
    explicit FixedMiddleText(const QString& text, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
};

} // namespace kit
