#pragma once
// One save of an editing screen at a time. The save button sits in the
// navigation bar, out of reach of the progress indicator over the screen, so
// a second tap while the first save travels would send it again: a rename
// noted twice in the group chat, or a password change whose second request
// meets the new password and tells the person that the change failed. While a
// save runs, the screen sends nothing more and its button is shown disabled.
// Main thread only.
#include "im/rest/HttpRestHelper.h"

#include <QObject>
#include <QPointer>
#include <functional>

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
    HttpRestHelper::TextDone start(QObject* owner, HttpRestHelper::TextDone done)
    {
        setRunning(true);
        QPointer<QObject> alive(owner);
        return [this, alive, done](bool ok, const QString& value, RestOutcome outcome) {
            if (alive)
                setRunning(false);
            if (done)
                done(ok, value, outcome);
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
