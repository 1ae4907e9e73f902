#include "ui/UiDriver.h"

#include "os/BundleBackend.h"
#include "os/Log.h"
#include "ui/ApplicationWindow.h"
#include "ui/DrawnRows.h"
#include "ui/Screenshot.h"
#include "ui/UiDriverBackend.h"

#include <QAbstractAnimation>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QGlyphRun>
#include <QJsonArray>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QJsonObject failure(const QString& error)
{
    return { { QStringLiteral("ok"), false }, { QStringLiteral("error"), error } };
}

QString describe(const QWidget* w)
{
    const QString name = w->objectName();
    return name.isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : name;
}

// The widget a finger at the centre of w would touch, or null when w has no
// window position (never laid out).
QWidget* hitAtCentre(QWidget* w)
{
    QWidget* top = w->window();
    const QPoint at = w->mapTo(top, w->rect().center());
    if (!top->rect().contains(at))
        return nullptr;
    QWidget* hit = top->childAt(at);
    return hit ? hit : top;
}

bool uncovered(QWidget* w)
{
    QWidget* hit = hitAtCentre(w);
    return hit && (hit == w || w->isAncestorOf(hit));
}

QList<QWidget*> candidates(const QString& name, QWidget* within)
{
    QList<QWidget*> found;
    const QList<QWidget*> roots = within ? QList<QWidget*> { within } : QApplication::topLevelWidgets();
    for (QWidget* root : roots) {
        if (!within && root->objectName() == name)
            found << root;
        found << root->findChildren<QWidget*>(name);
    }
    return found;
}

QString textOf(const QWidget* w)
{
    if (auto* label = qobject_cast<const QLabel*>(w))
        return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(w))
        return button->text();
    if (auto* edit = qobject_cast<const QLineEdit*>(w))
        return edit->text();
    if (auto* edit = qobject_cast<const QTextEdit*>(w))
        return edit->toPlainText();
    if (auto* edit = qobject_cast<const QPlainTextEdit*>(w))
        return edit->toPlainText();
    if (auto* combo = qobject_cast<const QComboBox*>(w))
        return combo->currentText();
    const QVariant text = w->property("text");
    if (text.canConvert<QString>())
        return text.toString();
    // A card or row reads as the texts shown in it.
    QStringList shown;
    for (const QWidget* child : w->findChildren<QWidget*>()) {
        if (!child->isVisibleTo(w)
            || !(qobject_cast<const QLabel*>(child) || qobject_cast<const QAbstractButton*>(child)))
            continue;
        if (const QString t = textOf(child); !t.isEmpty())
            shown << t;
    }
    return shown.join(QLatin1Char('\n'));
}

// The painter of a view's row, when it says what the row shows.
const DrawnRows* drawnRows(const QAbstractItemView* view, const QModelIndex& index)
{
    return dynamic_cast<const DrawnRows*>(view->itemDelegateForIndex(index));
}

// The rows an item view shows, as their display texts (or the texts their
// painter draws), and the names of the parts drawn in them.
void addRowsOf(const QAbstractItemView* view, QJsonObject& state)
{
    QJsonArray rows;
    QJsonArray parts;
    bool anyParts = false;
    const QAbstractItemModel* model = view->model();
    for (int row = 0; model && row < model->rowCount(view->rootIndex()); ++row) {
        const QModelIndex index = model->index(row, 0, view->rootIndex());
        QString text = index.data(Qt::DisplayRole).toString();
        QJsonArray names;
        if (const DrawnRows* drawn = drawnRows(view, index)) {
            if (text.isEmpty())
                text = drawn->rowText(index);
            for (const DrawnRows::Part& part : drawn->rowParts(view->visualRect(index), index))
                names.append(part.first);
        }
        anyParts = anyParts || !names.isEmpty();
        rows.append(text);
        parts.append(names);
    }
    state.insert(QStringLiteral("rows"), rows);
    if (anyParts)
        state.insert(QStringLiteral("parts"), parts);
}

QWidget* keyTarget(QWidget* w);

QJsonObject stateOf(QWidget* w)
{
    const QPoint at = w->mapTo(w->window(), QPoint(0, 0));
    if (auto* view = qobject_cast<const QAbstractItemView*>(w)) {
        QJsonObject state = stateOf(const_cast<QAbstractItemView*>(view)->viewport());
        state.insert(QStringLiteral("class"), QString::fromLatin1(view->metaObject()->className()));
        addRowsOf(view, state);
        return state;
    }
    return { { QStringLiteral("ok"), true }, { QStringLiteral("found"), true },
        { QStringLiteral("visible"), w->isVisible() }, { QStringLiteral("uncovered"), w->isVisible() && uncovered(w) },
        { QStringLiteral("enabled"), w->isEnabled() },
        // What typing goes to in its window, without a tap first.
        { QStringLiteral("focused"), w->isVisible() && w->window()->focusWidget() == keyTarget(w) },
        { QStringLiteral("class"), QString::fromLatin1(w->metaObject()->className()) },
        { QStringLiteral("text"), textOf(w) },
        { QStringLiteral("geometry"), QJsonArray { at.x(), at.y(), w->width(), w->height() } } };
}

// A scroll area that holds w scrolls it into view, as a person would first.
void scrollIntoView(QWidget* w)
{
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(p); area && area->widget() && area->widget()->isAncestorOf(w))
            area->ensureWidgetVisible(w, 8, 8);
    }
}

void sendMouse(QWidget* target, QEvent::Type type, const QPoint& local)
{
    const QPointF scene = target->mapTo(target->window(), local);
    const QPointF global = target->mapToGlobal(local);
    // A move happens with the finger down: no button changes, the left one is held.
    const bool down = type == QEvent::MouseButtonPress || type == QEvent::MouseMove;
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, local, scene, global, button, down ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// A tap at the centre of w (or at `point` of it), or on the row of an item
// view (on the named part drawn in it, when given); held for holdMs before the
// finger lifts (a long press), the app's events running meanwhile.
QJsonObject click(QWidget* w, int row, const QString& part, int holdMs = 0, std::optional<QPoint> point = {})
{
    if (!w->isVisible())
        return failure(QStringLiteral("%1 is not visible").arg(describe(w)));
    if (!w->isEnabled())
        return failure(QStringLiteral("%1 is disabled").arg(describe(w)));
    scrollIntoView(w);
    QPoint at = point.value_or(w->rect().center());
    if (row >= 0) {
        auto* view = qobject_cast<QAbstractItemView*>(w);
        if (!view || !view->model())
            return failure(QStringLiteral("%1 has no rows").arg(describe(w)));
        const QModelIndex index = view->model()->index(row, 0, view->rootIndex());
        if (!index.isValid())
            return failure(QStringLiteral("%1 has no row %2").arg(describe(w)).arg(row));
        view->scrollTo(index);
        w = view->viewport();
        at = view->visualRect(index).center();
        if (!part.isEmpty()) {
            const DrawnRows* drawn = drawnRows(view, index);
            const QList<DrawnRows::Part> parts
                = drawn ? drawn->rowParts(view->visualRect(index), index) : QList<DrawnRows::Part>();
            QStringList names;
            for (const DrawnRows::Part& p : parts)
                names << p.first;
            const qsizetype found = names.indexOf(part);
            if (found < 0)
                return failure(QStringLiteral("row %1 of %2 has no part %3 (it has: %4)")
                        .arg(row)
                        .arg(describe(view), part, names.isEmpty() ? QStringLiteral("none") : names.join(", ")));
            at = parts.at(found).second.center();
        }
    } else if (!part.isEmpty()) {
        return failure(QStringLiteral("a part needs a row"));
    }
    QWidget* top = w->window();
    const QPoint inWindow = w->mapTo(top, at);
    QWidget* hit = top->rect().contains(inWindow) ? top->childAt(inWindow) : nullptr;
    // A window that draws its own items (a menu) is hit itself.
    if (!hit && top == w && w->rect().contains(at))
        hit = w;
    if (!hit || !w->rect().contains(at))
        return failure(QStringLiteral("%1 is outside its window").arg(describe(w)));
    if (hit != w && !w->isAncestorOf(hit))
        return failure(QStringLiteral("%1 is covered by %2").arg(describe(w), describe(hit)));
    QPointer<QWidget> target = hit;
    const QPoint local = hit->mapFrom(top, inWindow);
    sendMouse(target, QEvent::MouseButtonPress, local);
    if (target && holdMs > 0) {
        QEventLoop held;
        QTimer::singleShot(holdMs, &held, &QEventLoop::quit);
        held.exec();
    }
    if (target)
        sendMouse(target, QEvent::MouseButtonRelease, local);
    return { { QStringLiteral("ok"), true }, { QStringLiteral("hit"), target ? describe(target) : QString() } };
}

// A finger put down at the centre of w and lifted dx points to the side; with
// dy, moved down (or up) that far on its way, in steps, as a finger drags.
QJsonObject swipe(QWidget* w, int dx, int dy)
{
    if (!w->isVisible())
        return failure(QStringLiteral("%1 is not visible").arg(describe(w)));
    QWidget* top = w->window();
    const QPoint inWindow = w->mapTo(top, w->rect().center());
    QPointer<QWidget> target = top->rect().contains(inWindow) ? top->childAt(inWindow) : nullptr;
    if (!target)
        return failure(QStringLiteral("%1 is outside its window").arg(describe(w)));
    const QPoint local = target->mapFrom(top, inWindow);
    sendMouse(target, QEvent::MouseButtonPress, local);
    constexpr int kSteps = 8;
    for (int step = 1; dy != 0 && step <= kSteps && target; ++step)
        sendMouse(target, QEvent::MouseMove, local + QPoint(dx * step / kSteps, dy * step / kSteps));
    if (target)
        sendMouse(target, QEvent::MouseButtonRelease, local + QPoint(dx, dy));
    return { { QStringLiteral("ok"), true } };
}

QJsonObject wheel(QWidget* w, int notches)
{
    if (!w->isVisible())
        return failure(QStringLiteral("%1 is not visible").arg(describe(w)));
    QWidget* top = w->window();
    const QPoint inWindow = w->mapTo(top, w->rect().center());
    QWidget* target = top->rect().contains(inWindow) ? top->childAt(inWindow) : nullptr;
    if (!target)
        return failure(QStringLiteral("%1 is outside its window").arg(describe(w)));
    // A notch is 120 eighths of a degree; towards the person is negative. A
    // widget that leaves the turn (a page's content) passes it to its parent,
    // as the turn of a real wheel goes.
    for (int notch = 0; notch < std::abs(notches); ++notch) {
        for (QPointer<QWidget> at = target; at; at = at->parentWidget()) {
            const QPointF local = at->mapFrom(top, inWindow);
            QWheelEvent event(local, at->mapToGlobal(local), QPoint(), QPoint(0, notches > 0 ? -120 : 120),
                Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            event.setAccepted(false);
            QApplication::sendEvent(at, &event);
            if (event.isAccepted() || !at || at->isWindow())
                break;
        }
    }
    return { { QStringLiteral("ok"), true } };
}

QWidget* keyTarget(QWidget* w)
{
    while (w->focusProxy())
        w = w->focusProxy();
    return w;
}

void sendKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &release);
}

QJsonObject type(QWidget* w, const QString& text, bool clear)
{
    if (!w->isVisible() || !w->isEnabled())
        return failure(QStringLiteral("%1 cannot take text").arg(describe(w)));
    QPointer<QWidget> target = keyTarget(w);
    w->window()->activateWindow();
    target->setFocus(Qt::MouseFocusReason);
    if (clear) {
        sendKey(target, Qt::Key_A, Qt::ControlModifier, {});
        if (target)
            sendKey(target, Qt::Key_Backspace, Qt::NoModifier, {});
    }
    for (const QChar c : text) {
        if (!target)
            return failure(QStringLiteral("the text field went away while typing"));
        sendKey(target, c.unicode() < 128 ? QChar(c).toUpper().unicode() : 0, Qt::NoModifier, QString(c));
    }
    return { { QStringLiteral("ok"), true } };
}

QJsonObject key(QWidget* w, const QString& name)
{
    static const QHash<QString, QPair<int, QString>> keys {
        { QStringLiteral("Return"), { Qt::Key_Return, QStringLiteral("\r") } },
        { QStringLiteral("Enter"), { Qt::Key_Enter, QStringLiteral("\r") } },
        { QStringLiteral("Backspace"), { Qt::Key_Backspace, {} } },
        { QStringLiteral("Escape"), { Qt::Key_Escape, {} } },
        { QStringLiteral("Tab"), { Qt::Key_Tab, QStringLiteral("\t") } },
        { QStringLiteral("Up"), { Qt::Key_Up, {} } },
        { QStringLiteral("Down"), { Qt::Key_Down, {} } },
        // A field's start and its character after the cursor: an edit inside the text.
        { QStringLiteral("Home"), { Qt::Key_Home, {} } },
        { QStringLiteral("Delete"), { Qt::Key_Delete, {} } },
        // The context-menu key: a web page's long press on its focused element.
        { QStringLiteral("Menu"), { Qt::Key_Menu, {} } },
    };
    const auto it = keys.find(name);
    if (it == keys.end())
        return failure(QStringLiteral("unknown key \"%1\"").arg(name));
    QWidget* target = keyTarget(w);
    target->setFocus(Qt::OtherFocusReason);
    sendKey(target, it->first, Qt::NoModifier, it->second);
    return { { QStringLiteral("ok"), true } };
}

QJsonObject list(QWidget* within)
{
    QJsonArray named;
    const QList<QWidget*> roots = within ? QList<QWidget*> { within } : QApplication::topLevelWidgets();
    for (QWidget* root : roots) {
        if (!root->isVisible())
            continue;
        for (QWidget* w : root->findChildren<QWidget*>()) {
            if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")) || !w->isVisible())
                continue;
            named.append(QJsonObject { { QStringLiteral("name"), w->objectName() },
                { QStringLiteral("class"), QString::fromLatin1(w->metaObject()->className()) },
                { QStringLiteral("text"), textOf(w).left(80) } });
        }
    }
    return { { QStringLiteral("ok"), true }, { QStringLiteral("widgets"), named } };
}

QWidget* windowToCapture();

// A label's text as a person reads it (rich text without its markup).
QString plainTextOf(const QLabel* label)
{
    const bool rich = label->textFormat() == Qt::RichText
        || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    return rich ? QTextDocumentFragment::fromHtml(label->text()).toPlainText() : label->text();
}

// How many characters of the text the widget's fonts (fallbacks included)
// have no glyph for: drawn as empty boxes.
int missingGlyphs(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    while (layout.createLine().isValid()) { }
    layout.endLayout();
    int missing = 0;
    for (const QGlyphRun& run : layout.glyphRuns())
        missing += int(std::count(run.glyphIndexes().cbegin(), run.glyphIndexes().cend(), quint32(0)));
    return missing;
}

// Every text the shown window holds (labels, buttons, fields, item view rows),
// with the room each has and the room its text needs, so that a test can find
// texts of the wrong language and texts cut at an edge.
QJsonObject shownTexts()
{
    QWidget* window = windowToCapture();
    if (!window)
        return failure(QStringLiteral("no window is shown"));
    // The window's own widgets, then those of the popups (menus) open over it;
    // the phone's screen is the window, so a popup's part outside it is cut.
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top != window && top->isVisible() && top->windowType() == Qt::Popup)
            widgets += top->findChildren<QWidget*>();
    const QRect screen(window->mapToGlobal(QPoint(0, 0)), window->size());
    QJsonArray texts;
    QJsonArray sideways;
    for (QWidget* w : widgets) {
        if (!w->isVisible())
            continue;
        if (auto* area = qobject_cast<const QAbstractScrollArea*>(w);
            area && area->horizontalScrollBar()->isVisible() && area->horizontalScrollBar()->maximum() > 0) {
            QString owner;
            for (const QWidget* p = w; p && p != window && owner.isEmpty(); p = p->parentWidget())
                owner = p->objectName();
            sideways.append(QJsonObject { { QStringLiteral("name"), owner },
                { QStringLiteral("class"), QString::fromLatin1(w->metaObject()->className()) },
                { QStringLiteral("overflow"), area->horizontalScrollBar()->maximum() } });
        }
        QString named;
        for (const QWidget* p = w; p && p != window && named.isEmpty(); p = p->parentWidget())
            named = p->objectName();
        const QString cls = QString::fromLatin1(w->metaObject()->className());
        if (auto* view = qobject_cast<const QAbstractItemView*>(w)) {
            QJsonObject shown;
            addRowsOf(view, shown);
            for (const QJsonValue row : shown.value(QStringLiteral("rows")).toArray())
                texts.append(QJsonObject { { QStringLiteral("text"), row.toString() }, { QStringLiteral("class"), cls },
                    { QStringLiteral("name"), named }, { QStringLiteral("row"), true } });
            continue;
        }
        QString text;
        int room = w->width();
        bool wraps = false;
        if (auto* label = qobject_cast<const QLabel*>(w)) {
            if (!label->pixmap().isNull())
                continue;
            text = plainTextOf(label);
            room = label->contentsRect().width() - 2 * label->margin() - std::max(label->indent(), 0);
            wraps = label->wordWrap();
        } else if (auto* button = qobject_cast<const QAbstractButton*>(w)) {
            text = button->text();
            // A button that draws its text over lines says so.
            wraps = button->property("wordWrap").toBool();
        } else if (auto* edit = qobject_cast<const QLineEdit*>(w)) {
            text = edit->text().isEmpty() ? edit->placeholderText() : edit->text();
            room = edit->width(); // a field scrolls its text; only its place counts
            wraps = true;
        } else {
            continue;
        }
        if (text.trimmed().isEmpty())
            continue;
        int needed = 0;
        for (const QString& line : text.split(QLatin1Char('\n')))
            needed = std::max(needed, w->fontMetrics().horizontalAdvance(line));
        const QPoint global = w->mapToGlobal(QPoint(0, 0));
        const QPoint at = global - screen.topLeft();
        const QRect shown
            = (w->visibleRegion().boundingRect().translated(global) & screen).translated(-screen.topLeft());
        texts.append(QJsonObject { { QStringLiteral("text"), text }, { QStringLiteral("class"), cls },
            { QStringLiteral("name"), named },
            { QStringLiteral("geometry"), QJsonArray { at.x(), at.y(), w->width(), w->height() } },
            { QStringLiteral("shown"), QJsonArray { shown.x(), shown.y(), shown.width(), shown.height() } },
            { QStringLiteral("room"), room }, { QStringLiteral("needed"), needed }, { QStringLiteral("wraps"), wraps },
            { QStringLiteral("missing"), missingGlyphs(text, w->font()) } });
    }
    return { { QStringLiteral("ok"), true }, { QStringLiteral("texts"), texts },
        { QStringLiteral("sideways"), sideways },
        { QStringLiteral("window"), QJsonArray { window->width(), window->height() } },
        { QStringLiteral("windowAt"), QJsonArray { window->geometry().x(), window->geometry().y() } },
        { QStringLiteral("title"), window->windowTitle() } };
}

QWidget* windowToCapture()
{
    if (ApplicationWindow* key = ApplicationWindow::keyWindow(); key && key->isVisible())
        return key;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->isVisible())
            return top;
    }
    return nullptr;
}

// Whether the request's folder may hold our socket: a folder of this user
// that no one else may enter.
bool privateFolder(const QString& folder, QString* error)
{
    struct stat st {};
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        *error = QStringLiteral("no folder %1").arg(folder);
        return false;
    }
    if (st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
        *error = QStringLiteral("%1 is not private to this user (mode 0700)").arg(folder);
        return false;
    }
    return true;
}

} // namespace

void UiDriver::startIfRequested()
{
    static bool started = false;
    const QString path = qEnvironmentVariable(kSocketVariable);
    if (started || path.isEmpty() || !qApp)
        return;
    started = true;
    auto* driver = new UiDriver(qApp);
    QString error;
    if (!driver->listen(path, &error)) {
        Log::warn(QStringLiteral("[UI] driver not started: %1").arg(error));
        delete driver;
        return;
    }
    Log::info(QStringLiteral("[UI] driver listening at %1").arg(path));
}

UiDriver::UiDriver(QObject* parent)
    : QObject(parent)
{
}

UiDriver::~UiDriver() = default;

bool UiDriver::listen(const QString& path, QString* error)
{
    const QFileInfo info(path);
    if (!info.isAbsolute()) {
        *error = QStringLiteral("the socket path %1 is not absolute").arg(path);
        return false;
    }
    if (!privateFolder(info.absolutePath(), error))
        return false;
    QString why;
    auto* backend
        = openBundleBackend<UiDriverBackend>(QStringLiteral("libtolvana_ui_driver.so"), "tolvana_ui_driver", &why);
    if (!backend) {
        *error = QStringLiteral("no driver socket: ") + why;
        return false;
    }
    server_ = backend->listen(path, this, error);
    return server_ != nullptr;
}

// Whether an animation of the window's widgets is still running (an entrance,
// a fade): a picture taken now would catch it half-way.
bool UiDriver::settling()
{
    QWidget* window = windowToCapture();
    if (!window)
        return false;
    const QList<QAbstractAnimation*> animations = window->findChildren<QAbstractAnimation*>();
    // A web page still drawing counts too: its picture is not there yet.
    return Screenshot::drawing(window)
        || std::any_of(animations.begin(), animations.end(),
            [](const QAbstractAnimation* a) { return a->state() == QAbstractAnimation::Running; });
}

QWidget* UiDriver::findWidget(const QString& name, const QString& within)
{
    QWidget* parent = nullptr;
    if (!within.isEmpty() && !(parent = findWidget(within)))
        return nullptr;
    QWidget* visible = nullptr;
    QWidget* any = nullptr;
    for (QWidget* w : candidates(name, parent)) {
        if (!w->isVisible()) {
            any = any ? any : w;
            continue;
        }
        if (uncovered(w))
            return w;
        visible = visible ? visible : w;
    }
    return visible ? visible : any;
}

QJsonObject UiDriver::handle(const QJsonObject& request)
{
    const QString op = request.value(QStringLiteral("op")).toString();
    const QString name = request.value(QStringLiteral("name")).toString();
    const QString within = request.value(QStringLiteral("within")).toString();
    if (op == QLatin1String("invalid"))
        return failure(QStringLiteral("not a JSON object: %1").arg(request.value(QStringLiteral("error")).toString()));
    // A request may come in the turn a widget changed, before the layouts
    // that change asked for ran: they run before the next frame is drawn, so
    // the window is answered for, and acted on, as that frame shows it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (op == QLatin1String("list")) {
        QWidget* parent = within.isEmpty() ? nullptr : findWidget(within);
        if (!within.isEmpty() && !parent)
            return failure(QStringLiteral("no widget named %1").arg(within));
        return list(parent);
    }
    if (op == QLatin1String("texts"))
        return shownTexts();
    if (op == QLatin1String("screenshot")) {
        const QString path = request.value(QStringLiteral("path")).toString();
        if (!QFileInfo(path).isAbsolute() || !path.endsWith(QLatin1String(".png")))
            return failure(QStringLiteral("a screenshot needs an absolute path ending in .png"));
        QWidget* window = windowToCapture();
        if (!window)
            return failure(QStringLiteral("no window is shown"));
        if (!Screenshot::saveViewAsPng(window, path))
            return failure(QStringLiteral("cannot save %1").arg(path));
        return { { QStringLiteral("ok"), true } };
    }
    static const QStringList widgetOps { QStringLiteral("find"), QStringLiteral("click"), QStringLiteral("type"),
        QStringLiteral("key"), QStringLiteral("swipe"), QStringLiteral("wheel"), QStringLiteral("wait") };
    if (!widgetOps.contains(op))
        return failure(QStringLiteral("unknown op \"%1\"").arg(op));
    if (name.isEmpty())
        return failure(QStringLiteral("%1 needs a name").arg(op));
    QWidget* w = findWidget(name, within);
    if (op == QLatin1String("wait")) {
        const bool gone = request.value(QStringLiteral("gone")).toBool();
        // A text to wait for is looked for here, at every pass, so that one
        // shown only a moment (a toast) is not missed between two asks.
        const QJsonValue text = request.value(QStringLiteral("text"));
        const bool reads = text.isUndefined() || (w && textOf(w) == text.toString());
        const bool shown = w && w->isVisible() && reads
            && (gone || !request.value(QStringLiteral("enabled")).toBool() || w->isEnabled());
        if (gone != shown)
            return gone ? QJsonObject { { QStringLiteral("ok"), true } } : stateOf(w);
        return failure(gone                     ? QStringLiteral("%1 is still shown").arg(name)
                : w && w->isVisible() && !reads ? QStringLiteral("%1 shows \"%2\"").arg(name, textOf(w))
                : w && w->isVisible()           ? QStringLiteral("%1 is disabled").arg(name)
                                                : QStringLiteral("no visible widget named %1").arg(name));
    }
    if (!w && op == QLatin1String("click")) {
        // An entry of an open menu is an action, not a widget: tapped where the menu draws it.
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* menu = qobject_cast<QMenu*>(top);
            QAction* action = menu && menu->isVisible() ? menu->findChild<QAction*>(name) : nullptr;
            if (action && menu->actions().contains(action))
                return click(menu, -1, {}, 0, menu->actionGeometry(action).center());
        }
    }
    if (!w)
        return op == QLatin1String("find")
            ? QJsonObject { { QStringLiteral("ok"), true }, { QStringLiteral("found"), false } }
            : failure(QStringLiteral("no widget named %1").arg(name));
    if (op == QLatin1String("find"))
        return stateOf(w);
    if (op == QLatin1String("click"))
        return click(w, request.value(QStringLiteral("row")).toInt(-1),
            request.value(QStringLiteral("part")).toString(), request.value(QStringLiteral("holdMs")).toInt());
    if (op == QLatin1String("type"))
        return type(
            w, request.value(QStringLiteral("text")).toString(), request.value(QStringLiteral("clear")).toBool());
    if (op == QLatin1String("swipe"))
        return swipe(w, request.value(QStringLiteral("dx")).toInt(), request.value(QStringLiteral("dy")).toInt());
    if (op == QLatin1String("wheel"))
        return wheel(w, request.value(QStringLiteral("notches")).toInt());
    return key(w, request.value(QStringLiteral("key")).toString());
}
