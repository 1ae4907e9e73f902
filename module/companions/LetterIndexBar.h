#pragma once
// The column of index letters on the contacts list's right edge: it paints
// the letters (the highlighted one green, bold and larger) and passes touches
// and drags on as heights. A finger that moved past the drag distance ends a
// drag when lifted (onRelease); a touch that stayed put ends with nothing, its
// owner lets the letter go on its own time. The bubble shows the touched
// letter large.
#include <QWidget>
#include <functional>

namespace companions {

class ContactsDirectory;

class LetterIndexBar : public QWidget {
public:
    LetterIndexBar(const ContactsDirectory& directory, QWidget* parent = nullptr);
    std::function<void(double y, bool drag)> onTouch;
    std::function<void()> onRelease;
    void setHighlighted(const QString& letter);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    const ContactsDirectory& directory_;
    QString highlighted_;
    double pressY_ = 0;
    bool dragging_ = false;
};

class LetterBubble : public QWidget {
public:
    explicit LetterBubble(QWidget* parent = nullptr);
    void setLetter(const QString& letter);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString letter_;
};

} // namespace companions
