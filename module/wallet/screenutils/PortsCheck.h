#pragma once
// Names the empty members of a page's Ports struct. Each struct lists, in its
// unwired(), the ports its page calls without a fallback of its own, so that
// a test can take a page as the app builds it and find a wire left out.
#include <QString>
#include <QStringList>

class PortsCheck {
public:
    template <class Port> PortsCheck& operator()(const char* name, const Port& port)
    {
        if (!port)
            unwired_ << QString::fromLatin1(name);
        return *this;
    }
    // The unwired ports of a struct held as a member, under the member's name.
    PortsCheck& within(const char* name, const QStringList& unwired)
    {
        for (const QString& port : unwired)
            unwired_ << QString::fromLatin1(name) + QLatin1Char('.') + port;
        return *this;
    }
    QStringList unwired() const { return unwired_; }

private:
    QStringList unwired_;
};
