#include "ui/Screenshot.h"

#include "os/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QWidget>
#include <algorithm>

bool Screenshot::drawing(QWidget* view)
{
    if (!view)
        return false;
    auto pending = [](const QWidget* w) { return w->isVisible() && w->property(kDrawingProperty).toBool(); };
    if (pending(view))
        return true;
    const QList<QWidget*> parts = view->findChildren<QWidget*>();
    return std::any_of(parts.begin(), parts.end(), pending);
}

QImage Screenshot::grab(QWidget* view)
{
    if (!view)
        return {};
    view->ensurePolished();
    // A view never shown has its layouts pending; settle them before drawing.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    return view->grab().toImage();
}

bool Screenshot::saveViewAsPng(QWidget* view, const QString& path)
{
    if (!view) {
        Log::warn(QStringLiteral("[UI] screenshot: no view for %1").arg(path));
        return false;
    }
    const QImage image = grab(view);
    if (image.isNull()) {
        Log::warn(QStringLiteral("[UI] screenshot: nothing drawn for %1").arg(path));
        return false;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Replaced whole, never written in place: another process reading or
    // saving the same picture meanwhile sees the old or the new one entire.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit()) {
        Log::warn(QStringLiteral("[UI] screenshot: cannot write %1").arg(path));
        return false;
    }
    return true;
}
