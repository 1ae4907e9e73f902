#pragma once
// A short message centred over a view (title, text and an optional icon) that
// goes away by itself after 3 s of Clock::current() time. Main thread only.
#include <QColor>
#include <QIcon>
#include <QPointer>
#include <QWidget>
#include <memory>

class Timer;

class Toast : public QWidget {
    Q_OBJECT
public:
    static constexpr qint64 kDefaultDurationMs = 3000;

    // Shows a toast (objectName "toast") over view, or over the key window
    // when view is null; null when there is neither. Deleted once hidden.
    static Toast* showText(const QString& text, QWidget* view = nullptr, const QString& title = {},
        const QIcon& icon = {}, qint64 durationMs = kDefaultDurationMs);

    // The information icon of the app's titled toasts: a white "i" in a ring.
    static QIcon infoIcon();

    ~Toast() override;

    QString text() const;
    QString title() const;
    bool isShowing() const { return showing_; }
    // Hides it now (also what the timer does).
    void dismiss();
    // The box's colour (translucent black unless set); the texts stay white.
    void setBackground(const QColor& color);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Toast(QWidget* view, const QString& text, const QString& title, const QIcon& icon);
    void relayout();

    std::unique_ptr<Timer> timer_;
    class QLabel* titleLabel_ = nullptr;
    class QLabel* textLabel_ = nullptr;
    bool showing_ = false;
};
