#pragma once
// One save of a screen at a time. A screen's save or confirm button sits in
// the navigation bar, out of reach of the progress indicator over the screen,
// so a second tap while the first request travels would send it again: a
// second group made, a rename noted twice in the group chat, or a password
// change whose second request meets the new password and tells the person
// that the change failed. While a save runs, the screen sends nothing more
// and its button is shown disabled. Main thread only.
#include <QObject>
#include <QPointer>
#include <functional>
#include <utility>

class SaveInFlight {
public:
    // show(busy) draws the save button busy or ready again.
    explicit SaveInFlight(std::function<void(bool busy)> show)
        : show_(std::move(show))
    {
    }
    bool running() const { return running_; }
    // Marks a save as sent and gives done back wrapped, so that the save is
    // over once its answer came, whatever it says. owner holds this guard.
    template <class Done> auto start(QObject* owner, Done done)
    {
        setRunning(true);
        QPointer<QObject> alive(owner);
        return [this, alive, done](auto&&... answer) {
            if (alive)
                setRunning(false);
            done(std::forward<decltype(answer)>(answer)...);
        };
    }

private:
    void setRunning(bool running)
    {
        running_ = running;
        if (show_)
            show_(running);
    }
    std::function<void(bool)> show_;
    bool running_ = false;
};
