#pragma once
// A QR symbol drawn on white: the text's UTF-8 bytes at error-correction
// level L in the smallest version that holds them, inside a quiet margin.
// Square modules and finder patterns, or round ones (dots and ringed finder
// patterns) with an optional centre badge. Main thread only.
#include <QColor>
#include <QWidget>

namespace cards {

// The modules of a symbol, row by row (true: dark); empty when the text does not fit.
struct QrMatrix {
    int width = 0;
    QList<bool> dark;
    bool at(int x, int y) const { return dark.value(y * width + x); }
    static QrMatrix encode(const QString& text);
};

class QrSymbolView : public QWidget {
public:
    enum class Style { Square, Round };
    QrSymbolView(int side, int margin, Style style, QWidget* parent = nullptr);
    void setText(const QString& text);
    QString text() const { return text_; }
    // Round style: the colour of the finder patterns and, when set, a badge of
    // `badgeSide` pixels over the centre (a white ring around it).
    void setFinderColor(const QColor& color) { finder_ = color; }
    void setBadge(const QString& glyph, const QColor& fill, int badgeSide);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int margin_;
    Style style_;
    QString text_;
    QrMatrix matrix_;
    QColor finder_;
    QString badgeGlyph_;
    QColor badgeFill_;
    int badgeSide_ = 0;
};

} // namespace cards
