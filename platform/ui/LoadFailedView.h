#pragma once
// What a native screen shows in place of its content when the content could
// not be loaded: the failure in words and a button that tries again. A failed
// load is never shown as an empty list, a zero or a default value; the screen
// hides its content and shows this instead until a load succeeds. The texts
// are the screen's (each screen passes its own words, translated); the retry
// button runs the screen's load again and is the only way on from here.
//
// Widgets: "loadFailed.message" (QLabel), "loadFailed.retry" (QPushButton).
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;

class LoadFailedView : public QWidget {
    Q_OBJECT
public:
    LoadFailedView(
        const QString& message, const QString& retryText, std::function<void()> onRetry, QWidget* parent = nullptr);

    // The failure's words can change with the cause (no network, refused).
    void setMessage(const QString& message);
    QString message() const;

private:
    QLabel* message_ = nullptr;
    QPushButton* retry_ = nullptr;
};
