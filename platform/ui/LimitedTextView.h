#pragma once
// A multi-line text box with a placeholder, an input limit and a live counter
// ("used/limit", right-aligned under the text, system font 12). Text beyond
// the limit is cut at the limit, never inside a surrogate pair, and not while
// an input method is still composing (the cut follows once it commits).
// Lengths are UTF-16 units, as the phone's text boxes count them. Main thread.
#include <QPlainTextEdit>

class QLabel;

class LimitedTextView : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit LimitedTextView(QWidget* parent = nullptr);

    // limit 0 or less: no limit and no counter.
    void setup(const QString& placeHolder, int limitCount);
    int limitCount() const { return limit_; }
    // The counter label (objectName: this box's name + ".counter").
    QLabel* counterLabel() const { return counter_; }
    QString counterText() const;
    // text cut to limit UTF-16 units without splitting a surrogate pair.
    static QString cutToLimit(const QString& text, int limit);

protected:
    void inputMethodEvent(QInputMethodEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void enforceLimit();
    void placeCounter();

    int limit_ = 0;
    bool composing_ = false;
    bool cutting_ = false;
    QLabel* counter_ = nullptr;
};
