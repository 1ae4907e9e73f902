#include "ui/FontWarmup.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <fontconfig/fontconfig.h>

FontWarmup::FontWarmup()
    : worker_([this] { run(); })
{
}

FontWarmup::~FontWarmup()
{
    QObject::disconnect(quitWatch_);
    {
        std::lock_guard lock(mutex_);
        if (next_ == Next::Waiting)
            next_ = Next::End;
    }
    changed_.notify_all();
    wait();
}

void FontWarmup::applicationMade()
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    {
        std::lock_guard lock(mutex_);
        if (next_ != Next::Waiting)
            return;
        next_ = app ? Next::FontList : Next::End;
    }
    changed_.notify_all();
    if (app)
        quitWatch_ = QObject::connect(app, &QCoreApplication::aboutToQuit, app, [this] { wait(); });
}

void FontWarmup::wait()
{
    if (worker_.joinable())
        worker_.join();
}

void FontWarmup::run()
{
    // The configuration files and font caches of the machine; Qt's own
    // FcInit() later finds them read (fontconfig makes its configuration
    // once, whichever thread asks first).
    FcInit();
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return next_ != Next::Waiting; });
    if (next_ != Next::FontList)
        return;
    lock.unlock();
    QFontDatabase::families();
    // The fallback fonts of the application's font, which Qt keeps for every
    // thread; the font engines made here stay in this thread's own cache.
    QFontMetrics(QGuiApplication::font()).horizontalAdvance(QStringLiteral("Tolvana"));
}
