#pragma once
// The browser's project page, opened from the settings page's project row:
// the animated logo and, beside it or below it by the page's orientation,
// the two project links, a donation note and "Go Back". A link opens its
// address in a new current tab and closes the page. The links are the app's
// project website ("app.projectWebsite") followed by the paths of
// data/project-info.json. Named "projectInfo"; its buttons
// "projectInfo.link0", "projectInfo.link1" and "projectInfo.back".
#include "dapp/browser/BrowserScope.h"

#include <QList>
#include <QUrl>
#include <QWidget>

class QBoxLayout;

namespace browser {

class ProjectInfoPopup : public QWidget {
    Q_OBJECT
public:
    struct Link {
        QUrl url;
        // What its button reads: the prefix and the project's short name.
        QString label;
    };
    // The project's name and links.
    static QString projectName();
    static QList<Link> links();

    explicit ProjectInfoPopup(std::shared_ptr<BrowserScope> scope, QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::shared_ptr<BrowserScope> scope_;
    QBoxLayout* content_;
};

} // namespace browser
