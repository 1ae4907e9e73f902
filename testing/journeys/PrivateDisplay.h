#pragma once
// An X server of a journey's own, for a program that must run on a display
// rather than offscreen.
#include "harness/TestSupport.h"

#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QString>

namespace journeys {

// An X server of the test's own (Xvfb, without a window manager), where a
// window is where the program puts it.
class PrivateDisplay {
public:
    ~PrivateDisplay()
    {
        if (xvfb_.state() == QProcess::NotRunning)
            return;
        xvfb_.terminate();
        xvfb_.waitForFinished(5000);
    }
    // Its name (":N"); empty, with why, when it did not start.
    QString start(QString* why)
    {
        // It writes the number it took on its standard output once it listens.
        xvfb_.start(QStringLiteral("Xvfb"),
            { "-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-nolisten", "unix" });
        QByteArray said;
        const bool listening = testsupport::runUntil(
            [&] {
                said += xvfb_.readAllStandardOutput();
                return said.contains('\n') || xvfb_.state() == QProcess::NotRunning;
            },
            20000);
        if (!listening || !said.contains('\n')) {
            *why = QStringLiteral("Xvfb did not start: ") + QString::fromUtf8(xvfb_.readAllStandardError());
            return {};
        }
        return QLatin1Char(':') + QString::fromLatin1(said.trimmed());
    }

    // Where the X server has the program's top-level window, titled title
    // (its place on the screen and its size); empty when it has none.
    QRect placeOf(const QString& name, const QString& title) const
    {
        QProcess tree;
        tree.start(QStringLiteral("xwininfo"), { "-display", name, "-root", "-tree" });
        if (!tree.waitForFinished(10000))
            return {};
        // A line of a window: 0x... "title": ("class" "Class")  390x844+300+20  +300+20
        static const QRegularExpression line(
            QStringLiteral("\"([^\"]*)\".*\\s(\\d+)x(\\d+)[+-]-?\\d+[+-]-?\\d+\\s+([+-]-?\\d+)([+-]-?\\d+)\\s*$"));
        for (const QString& text : QString::fromUtf8(tree.readAllStandardOutput()).split(QLatin1Char('\n'))) {
            const QRegularExpressionMatch m = line.match(text);
            if (m.hasMatch() && m.captured(1).startsWith(title) && m.captured(2).toInt() > 1)
                return QRect(
                    m.captured(4).toInt(), m.captured(5).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        }
        return {};
    }

private:
    QProcess xvfb_;
};

} // namespace journeys
