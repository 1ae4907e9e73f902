#pragma once
// One line that shows a name (or another text a person typed) as far as its
// room goes and cuts the rest at its end with "…". It asks for no more room
// than its text, and never for more than its limit, so a long name cannot
// widen its page; the whole text stays readable as fullText(). Plain text.
#include <QLabel>

namespace kit {

class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString& text = {}, QWidget* parent = nullptr);

    // Hides QLabel::setText: the label keeps the whole text and shows what fits.
    void setText(const QString& text);
    QString fullText() const { return full_; }
    // The widest the text may be drawn, in points (0: no limit but the room).
    void setLimit(int points);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void elide();

    QString full_;
    int limit_ = 0;
};

} // namespace kit
