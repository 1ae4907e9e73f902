#pragma once
// Pages of this folder follow a new wallet language by being built again:
// the root app sends the route a language change. A provider builds its page
// again from its state; a plain page is made anew by its factory (what was
// typed on it is lost, as it is with any new page). Main thread.
#include "shell/ShellContext.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QEvent;

// Rebuilds `rebuild` on the next turn after the watched widget got a language change.
class LanguageRebuild : public QObject {
public:
    LanguageRebuild(std::function<void()> rebuild, QObject* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> rebuild_;
};

// The route of a plain page: holds the page its factory makes, and makes a
// new one (in the engine it was made in) when the language changes.
class LanguageHolder : public QWidget {
public:
    explicit LanguageHolder(std::function<QWidget*()> make, QWidget* parent = nullptr);
    QWidget* page() const { return page_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void build();

    std::function<QWidget*()> make_;
    shell::EngineRef engine_;
    QPointer<QWidget> page_;
    bool pending_ = false;
};
