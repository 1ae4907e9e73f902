#pragma once
// The UI driver's socket: the local server that UiDriver::listen() starts
// lives in the library tolvana_ui_driver, over Qt Network, which listen()
// opens from the bundle folder. The library exports one function,
// tolvana_ui_driver, returning the UiDriverBackend below. It takes UiDriver
// from tolvana_ui, which is loaded before it. Main thread only.
#include <QObject>
#include <QString>

class UiDriverBackend {
public:
    // The version both sides are built with; a library of another one is not
    // used. version() stays the first entry of the table, so that a library
    // of any version answers it.
    static constexpr int kVersion = 1;
    virtual int version() const = 0;
    // Listens at `path` (in a folder private to this user) and answers each
    // connection's lines with UiDriver::handle(), in order, a wait or a
    // picture holding back the lines after it; the server is a child of
    // `owner`. Null, with the reason in `error`, when it cannot listen.
    virtual QObject* listen(const QString& path, QObject* owner, QString* error) = 0;

protected:
    ~UiDriverBackend() = default;
};
