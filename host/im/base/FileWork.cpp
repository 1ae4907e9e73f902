#include "im/base/FileWork.h"

#include <QMutex>
#include <QMutexLocker>

namespace {
QMutex probeLock;
std::function<void()>& probe()
{
    static std::function<void()> p;
    return p;
}
} // namespace

void FileWork::setWorkerProbe(std::function<void()> p)
{
    QMutexLocker lock(&probeLock);
    probe() = std::move(p);
}

void FileWork::post(std::function<void()> work)
{
    DispatchQueue::global().async([work = std::move(work)] {
        std::function<void()> p;
        {
            QMutexLocker lock(&probeLock);
            p = probe();
        }
        if (p)
            p();
        work();
    });
}
