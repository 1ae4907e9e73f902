#pragma once
// What a native screen shows in place of its content when the content could
// not be loaded: the failure in words and a button that tries again. A failed
// load is never shown as an empty list, a zero or a default value; the screen
// hides its content and shows this instead until a load succeeds. The texts
// are the screen's (each screen passes its own words, translated); the retry
// button runs the screen's load again and is the only way on from here.
// Screens whose words are the host's usual ones take standard().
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
    // The host's usual words: its catalogue's "general_load_failed" and
    // "general_retry", read through the text source in the app's language.
    static LoadFailedView* standard(std::function<void()> onRetry, QWidget* parent = nullptr);
    // The host's catalogue by key, given once by the host; without one a key
    // stands for itself.
    static void setTextSource(std::function<QString(const QString& key)> source);

    // The failure's words can change with the cause (no network, refused).
    void setMessage(const QString& message);
    QString message() const;

private:
    QLabel* message_ = nullptr;
    QPushButton* retry_ = nullptr;
};
