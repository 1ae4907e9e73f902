#pragma once
// Tests: holds every piece of file work on its worker until released, so that a
// test sees the main thread go on while the work waits. Only one at a time.
#include "im/base/FileWork.h"

#include <QAtomicInt>
#include <QSemaphore>
#include <memory>

class FileWorkHold {
public:
    FileWorkHold()
    {
        FileWork::setWorkerProbe([state = state_] {
            state->arrived.fetchAndAddOrdered(1);
            state->gate.acquire();
            state->gate.release();
        });
    }
    ~FileWorkHold()
    {
        release();
        FileWork::setWorkerProbe({});
    }
    FileWorkHold(const FileWorkHold&) = delete;
    FileWorkHold& operator=(const FileWorkHold&) = delete;

    // How many pieces of work have reached the worker and wait there (or went on after release).
    int arrived() const { return state_->arrived.loadAcquire(); }
    void release()
    {
        if (!released_) {
            released_ = true;
            state_->gate.release();
        }
    }

private:
    struct State {
        QSemaphore gate;
        QAtomicInt arrived;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
    bool released_ = false;
};
