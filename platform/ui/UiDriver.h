#pragma once
// The phone's UI-testing service: lets a test program in another process drive
// this process's widgets by object name. It exists only when the environment
// variable TOLVANA_DRIVER_SOCKET names a local socket path whose folder only
// this user may enter (mode 0700); in a normal start nothing listens.
//
// One JSON object per line each way; every request gets exactly one reply, in
// order: {"id": <as sent>, "ok": true, ...} or {"id", "ok": false, "error"}.
// Requests ("op"):
//   find        {name, within?}         found, visible, enabled, focused, class, text, geometry
//                                       (and an item view's rows, as display texts or
//                                       the texts their painter draws, with the names of
//                                       the parts drawn in each row; ui/DrawnRows.h)
//   click       {name, within?, row?, part?, holdMs?}  a press and release at the
//                                       widget's centre (or at an item view's row, or at
//                                       the named part drawn in that row), delivered to
//                                       whatever a finger would hit there; held holdMs
//                                       first (a long press); a name of no widget may
//                                       name an entry of an open menu
//   type        {name, within?, text, clear?}  focus, then one key press per character
//   key         {name, within?, key}    "Return", "Enter", "Backspace", "Escape", "Tab", "Up",
//                                       "Down", "Home", "Delete", "Menu" (the context-menu key)
//   swipe       {name, within?, dx, dy?}  a press at the widget's centre and its release dx
//                                       points to the side (a page turn); with dy, moves
//                                       down (up when negative) that far on the way (a drag)
//   wheel       {name, within?, notches}  the mouse wheel turned over the widget's centre,
//                                       towards the person (the page goes down) by that many
//                                       notches, away when negative
//   list        {within?}               the visible named widgets: name, class, text
//   wait        {name, within?, timeoutMs?, gone?, enabled?}  answers when the widget is
//                                       visible (and enabled when asked), or gone, or when
//                                       the time is up
//   texts       {}                      every text the shown window and the popups over
//                                       it hold: text, class,
//                                       name (its own or its nearest named ancestor's),
//                                       geometry and shown part (within the window) in
//                                       window points, room
//                                       (the width it has) and needed (the width its
//                                       widest line takes), wraps, missing (characters
//                                       no font has a glyph for); an item view's rows
//                                       as {text, row: true}; the scroll areas that
//                                       scroll sideways ("sideways": name, class,
//                                       overflow in points); and the window's size
//                                       ("window") and place on the screen ("windowAt")
//   screenshot  {path}                  the key window as a PNG, once its running
//                                       animations end and its web pages have drawn
//                                       (at most two seconds on)
// A name is a widget's objectName; among several the visible one no other
// widget covers wins. "within" names an ancestor, found the same way.
// The socket is served by the library tolvana_ui_driver (over Qt Network),
// which listen() opens from the bundle folder: a program nobody drives never
// loads it. Main thread only.
#include <QJsonObject>
#include <QObject>
#include <QString>

class QWidget;

class UiDriver : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kSocketVariable = "TOLVANA_DRIVER_SOCKET";

    // Starts the process's driver once, when the environment names its socket.
    static void startIfRequested();

    explicit UiDriver(QObject* parent = nullptr);
    ~UiDriver() override;

    // Listens at path; false with error when the folder is not private to this
    // user or the socket cannot be made (or its library opened).
    bool listen(const QString& path, QString* error);

    // Answers one request now. A wait answers what holds at this moment.
    static QJsonObject handle(const QJsonObject& request);
    // The widget a request names (see above), or null.
    static QWidget* findWidget(const QString& name, const QString& within = {});
    // Whether a picture should wait: the window's animations still run (an
    // entrance, a fade) or its web pages have not drawn yet.
    static bool settling();

private:
    // The socket's server (of tolvana_ui_driver), a child of this driver.
    QObject* server_ = nullptr;
};
