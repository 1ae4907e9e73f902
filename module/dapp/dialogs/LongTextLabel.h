#pragma once
// A selectable, word-wrapped label for the long values a sheet shows (the
// start of a message to sign, call data). QLabel lays a selectable text out
// again at every font event and at every size question; a sheet's style
// sheets tell it the same font many times while the sheet is put together,
// and its layouts ask the same widths again and again, each a layout of the
// whole text. This one passes a font on only when it differs from the font
// its text is laid out in, and answers a size it measured before for the
// same text, font, margins and width. Main thread.
#include <QFont>
#include <QHash>
#include <QLabel>
#include <QMargins>
#include <optional>

class LongTextLabel : public QLabel {
public:
    explicit LongTextLabel(QWidget* parent = nullptr);

    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;

private:
    // What the measures below hold for.
    struct Measured {
        QString text;
        QFont font;
        QMargins margins;
        int margin = 0;
        int indent = 0;
        bool operator==(const Measured&) const = default;
    };
    // Drops the measures when what they were taken for changed.
    void keepMeasuresFor() const;

    std::optional<QFont> laidOutIn_; // the font the label was last told of
    mutable std::optional<Measured> measured_;
    mutable QHash<int, int> heights_; // by width
    mutable std::optional<QSize> sizeHint_;
    mutable std::optional<QSize> minimumSizeHint_;
};
