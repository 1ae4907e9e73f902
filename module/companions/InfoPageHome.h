#pragma once
// The frame of an information engine's home: a spinner ("<screen>.spinner")
// while the host is asked, then the information page, a fresh one for each
// load (the page of the last load goes first). Its handler answers the host
// until the page installs its own.
#include "CompanionPage.h"

class QStackedLayout;

namespace companions {

class InfoPageHome : public CompanionPage {
public:
    InfoPageHome(const QString& screen, const QString& channel, QWidget* parent = nullptr);
    bool isLoading() const { return loading_; }

protected:
    // The home shows no texts of its own: the page it shows puts its own.
    void retranslate() override { }
    // Asks the host for what the page shows and holds it; it checks that the
    // home still exists after each of its awaits.
    virtual QCoro::Task<void> fetch() = 0;
    // The page for what fetch held, a child of the home.
    virtual QWidget* makePage() = 0;
    // The spinner, fetch, then a new page.
    QCoro::Task<void> load();
    QWidget* shownPage() const { return page_; }

private:
    QStackedLayout* stack_ = nullptr;
    QWidget* spinner_ = nullptr;
    QWidget* page_ = nullptr;
    bool loading_ = true;
};

} // namespace companions
