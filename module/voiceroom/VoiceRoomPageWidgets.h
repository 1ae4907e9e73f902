#pragma once
// Small pieces the room screen's parts share: the letter circle and avatar
// painting, the square icon button, status chips and the overlay that a
// dialog or sheet of the room sits on.
#include <QPushButton>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace voiceroom {

QColor withAlpha(QColor color, double alpha);

// The letter circle: one of six colours by the name's first code unit, its
// first character upper-cased in white; "?" for an empty name.
struct DefaultAvatarCircle {
    static QColor color(const QString& name);
    static QString letter(const QString& name);
    static void paint(QPainter& painter, const QRectF& rect, const QString& name);
};

// The picture of url (from the engine's avatar cache) clipped to a circle
// over the letter circle, which shows alone while there is no picture.
void paintRoomAvatar(QPainter& painter, const QRectF& rect, const QWidget* view, const QString& url,
    const QString& name, const QString& key);
// The gift views' avatar: the picture at url (trimmed) when there is one, else
// the user's own picture by id (trimmed), else the letter circle alone.
void paintSafeAvatar(QPainter& painter, const QRectF& rect, const QWidget* view, const QString& url,
    const QString& name, const QString& userId);
// Repaints view whenever the avatar cache brings a picture.
void repaintOnAvatars(QWidget* view);

// The 40 x 38 rounded square of the bottom bar with a glyph in the colour, or
// a spinner while loading; the label is its tooltip.
class RoomIconButton : public QPushButton {
public:
    RoomIconButton(const QString& objectName, QWidget* parent = nullptr);
    void set(const QString& glyph, const QColor& color, const QString& label, bool loading = false);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString glyph_;
    QColor color_;
    bool loading_ = false;
};

// A rounded chip: text in the colour on the colour at low opacity.
QString chipStyle(const QColor& color, int radius = 10);

// A full-screen layer over the room with a dimmed backdrop; a tap on the
// backdrop closes it with false. Closing (or destroying) it emits closed once.
class RoomOverlay : public QWidget {
    Q_OBJECT
public:
    RoomOverlay(QWidget* room, bool atBottom, const QString& objectName);
    ~RoomOverlay() override;
    QWidget* card() const { return card_; }
    QVBoxLayout* body() const { return body_; }
    void close(bool result);
    // Sizes the card to its content and puts it in place.
    void place();

signals:
    void closed(bool result);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* card_;
    QVBoxLayout* body_;
    bool atBottom_;
    bool done_ = false;
};

} // namespace voiceroom
