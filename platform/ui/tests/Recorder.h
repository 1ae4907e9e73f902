#pragma once
// A screen that writes its appearance calls into a shared log, marking a
// will-disappear with "gone" when it knows it is being popped or dismissed.
#include "ui/ViewController.h"

#include <QStringList>
#include <ostream>

// Readable QString output in test failures.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

class Recorder : public ViewController {
public:
    Recorder(const QString& name, QStringList* log, QObject* parent = nullptr)
        : ViewController(parent)
        , name_(name)
        , log_(log)
    {
        setTitle(name);
    }

    QColor colour = Qt::white;

protected:
    QWidget* loadView() override
    {
        auto* w = new QWidget;
        w->setObjectName(name_ + QStringLiteral("View"));
        w->setAutoFillBackground(true);
        QPalette pal = w->palette();
        pal.setColor(QPalette::Window, colour);
        w->setPalette(pal);
        return w;
    }
    void viewDidLoad() override { add(QStringLiteral("load")); }
    void viewWillAppear(bool) override
    {
        add(isBeingPresented()                     ? QStringLiteral("willAppear(presented)")
                : isMovingToParentViewController() ? QStringLiteral("willAppear(pushed)")
                                                   : QStringLiteral("willAppear"));
    }
    void viewDidAppear(bool) override { add(QStringLiteral("didAppear")); }
    void viewWillDisappear(bool) override
    {
        add(isBeingPoppedOrDismissed() ? QStringLiteral("willDisappear(gone)") : QStringLiteral("willDisappear"));
    }
    void viewDidDisappear(bool) override { add(QStringLiteral("didDisappear")); }

private:
    void add(const QString& what) { log_->append(name_ + QLatin1Char('.') + what); }

    QString name_;
    QStringList* log_;
};
