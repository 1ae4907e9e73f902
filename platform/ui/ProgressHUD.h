#pragma once
// A progress indicator drawn over a view: a spinner (or a custom icon, or
// text only) with a label in a dark rounded box, centred. Hiding may wait,
// using Timer (Clock::current()), so tests run it in virtual time. Main thread only.
#include <QIcon>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class Timer;

class ProgressHUD : public QWidget {
    Q_OBJECT
public:
    enum class Mode { Indeterminate, CustomView, Text };

    // A HUD added to view and shown (objectName "progressHUD").
    static ProgressHUD* showHUDAddedTo(QWidget* view, bool animated = true);
    // Hides the newest HUD of view; false when it has none.
    static bool hideHUDForView(QWidget* view, bool animated = true);
    // The newest HUD of view, or null.
    static ProgressHUD* HUDForView(QWidget* view);

    // A check-mark HUD with text that hides itself after durationMs and then
    // runs done (when given).
    static ProgressHUD* showCheckmark(
        QWidget* view, const QString& text, std::function<void()> done = {}, qint64 durationMs = 2000);
    // The check-mark image drawn for showCheckmark.
    static QIcon checkmarkIcon();

    // A HUD over the whole key window (one at a time; a new one replaces the old).
    static ProgressHUD* showGlobal(const QString& label = {});
    static void hideGlobal();
    static ProgressHUD* globalHUD();

    explicit ProgressHUD(QWidget* view);
    ~ProgressHUD() override;

    Mode mode() const { return mode_; }
    void setMode(Mode mode);
    QString labelText() const;
    void setLabelText(const QString& text);
    // The icon shown in CustomView mode.
    void setCustomIcon(const QIcon& icon);
    // A square box (same width and height) or one fitted to its content.
    void setSquare(bool square);
    bool isSquare() const { return square_; }
    // Deleted after hiding (the default) or kept for another show.
    void setRemoveFromSuperViewOnHide(bool remove) { removeOnHide_ = remove; }
    // Runs once each time the HUD hides.
    void setCompletionBlock(std::function<void()> completion) { completion_ = std::move(completion); }

    void showAnimated(bool animated = true);
    void hideAnimated(bool animated = true);
    // Hides after delayMs; a later hide or show cancels the pending one.
    void hideAnimated(bool animated, qint64 delayMs);
    bool isShowing() const { return showing_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void relayout();

    Mode mode_ = Mode::Indeterminate;
    bool square_ = false;
    bool removeOnHide_ = true;
    bool showing_ = false;
    std::function<void()> completion_;
    std::unique_ptr<Timer> hideTimer_;
    QWidget* box_ = nullptr;
    class ActivityIndicatorView* spinner_ = nullptr;
    class QLabel* icon_ = nullptr;
    class QLabel* label_ = nullptr;
};
