#pragma once
// Reads the machine's font configuration and its list of fonts on a worker
// thread while the program starts, so that the first text the window draws
// does not wait for them on the main thread (together they take about as long
// as the rest of a bare window's start). Made at the top of main(), before the
// QApplication: the configuration is read at once; the font list and the
// application font's fallbacks, which belong to the application's window
// system, once applicationMade() says the application exists. Text drawn
// meanwhile waits for the list under Qt's own lock. The worker is done before
// the application goes: the application's aboutToQuit waits for it, and so do
// wait() and the destructor. Main thread only.
#include <QMetaObject>
#include <condition_variable>
#include <mutex>
#include <thread>

class FontWarmup {
public:
    FontWarmup();
    ~FontWarmup();
    FontWarmup(const FontWarmup&) = delete;
    FontWarmup& operator=(const FontWarmup&) = delete;

    // The QApplication exists: the worker goes on to read the font list.
    // Without a GUI application the worker ends after the configuration.
    void applicationMade();
    // Waits until the worker has ended.
    void wait();
    // Whether the worker has ended and been waited for.
    bool ended() const { return !worker_.joinable(); }

private:
    enum class Next { Waiting, FontList, End };
    void run();

    std::mutex mutex_;
    std::condition_variable changed_;
    Next next_ = Next::Waiting;
    std::thread worker_;
    QMetaObject::Connection quitWatch_;
};
