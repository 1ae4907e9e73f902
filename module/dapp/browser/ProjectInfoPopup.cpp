#include "ProjectInfoPopup.h"

#include "dapp/browser/AnimatedVeneerBrowserLogo.h"
#include "dapp/browser/BrowserActions.h"
#include "dapp/browser/generated/project_info_json.h"
#include "kit/CustomPop.h"
#include "kit/KitWidgets.h"
#include "kit/Palette.h"
#include "os/Config.h"

#include <QBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>

namespace browser {

namespace {

const QJsonObject& info()
{
    static const QJsonObject table = QJsonDocument::fromJson(QByteArray(kProjectInfoJson)).object();
    return table;
}

// The code-hosting sign of the link buttons, drawn: angle brackets round a slash.
QIcon codeIcon(int size, const QColor& colour)
{
    QPixmap picture(size * 2, size * 2);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, size * 0.16, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const double s = size * 2;
    painter.drawPolyline(QPolygonF({ { s * 0.34, s * 0.28 }, { s * 0.12, s * 0.5 }, { s * 0.34, s * 0.72 } }));
    painter.drawPolyline(QPolygonF({ { s * 0.66, s * 0.28 }, { s * 0.88, s * 0.5 }, { s * 0.66, s * 0.72 } }));
    painter.drawLine(QPointF(s * 0.57, s * 0.22), QPointF(s * 0.43, s * 0.78));
    return QIcon(picture);
}

QLabel* text(const QString& shown, QWidget* parent, int size = kit::FontSize::body)
{
    QLabel* label
        = kit::plainLabel(kit::textStyle(kit::CTheme::defaultTheme().mainText(), size), parent, Qt::AlignCenter);
    label->setText(shown);
    return label;
}

} // namespace

QString ProjectInfoPopup::projectName()
{
    return info().value("name").toString();
}

QList<ProjectInfoPopup::Link> ProjectInfoPopup::links()
{
    QString site = Config::instance().string(QStringLiteral("app.projectWebsite"));
    while (site.endsWith(QLatin1Char('/')))
        site.chop(1);
    QList<Link> list;
    for (const QJsonValue& v : info().value("links").toArray()) {
        const QJsonObject link = v.toObject();
        list.append({ QUrl(site + link.value("path").toString()),
            info().value("linkPrefix").toString() + link.value("shortName").toString() });
    }
    return list;
}

ProjectInfoPopup::ProjectInfoPopup(std::shared_ptr<BrowserScope> scope, QWidget* parent)
    : QWidget(parent)
    , scope_(std::move(scope))
{
    setObjectName(QStringLiteral("projectInfo"));
    actions::whitePage(this);
    auto* page = new QVBoxLayout(this);
    page->addStretch(1);
    content_ = new QBoxLayout(QBoxLayout::TopToBottom);
    page->addLayout(content_);
    page->addStretch(1);

    auto* logo = new AnimatedVeneerBrowserLogo(1000, 100, this);
    content_->addWidget(logo, 0, Qt::AlignCenter);
    // A gap of 80 from the logo's own box: the widget already holds the room
    // its largest scale needs beyond it.
    content_->addSpacing(std::max(0, 80 - (AnimatedVeneerBrowserLogo::roomFor(100) - 100) / 2));

    auto* list = new QVBoxLayout;
    list->setSpacing(8);
    auto* like = new QHBoxLayout;
    like->setSpacing(0);
    like->addStretch(1);
    like->addWidget(text(actions::text(this, QStringLiteral("browser.project.like")), this));
    QLabel* star = kit::plainLabel(kit::textStyle(palette::amber67, kit::FontSize::title3), this, Qt::AlignCenter,
        QStringLiteral("projectInfo.star"));
    star->setText(QStringLiteral("\u2605"));
    like->addWidget(star);
    like->addWidget(text(actions::text(this, QStringLiteral("browser.project.to")), this));
    like->addStretch(1);
    list->addLayout(like);
    const QList<Link> projects = links();
    for (int i = 0; i < projects.size(); ++i) {
        if (i > 0)
            list->addWidget(text(actions::text(this, QStringLiteral("browser.project.andTo")), this));
        auto* button = new QPushButton(codeIcon(40, kit::CTheme::defaultTheme().mainText()), projects[i].label, this);
        button->setObjectName(QStringLiteral("projectInfo.link%1").arg(i));
        button->setIconSize(QSize(40, 40));
        button->setStyleSheet(palette::sheet(QStringLiteral("QPushButton { background: @grey88; border: none; "
                                                            "border-radius: 4px; padding: 6px 14px; }"))
            + kit::textStyle(kit::CTheme::defaultTheme().mainText(), kit::FontSize::body));
        const QUrl url = projects[i].url;
        QPointer<ProjectInfoPopup> self(this);
        connect(button, &QPushButton::clicked, this, [self, url] {
            if (!self)
                return;
            actions::openTab(self->scope_, url);
            kit::CustomPop::pop(self);
        });
        list->addWidget(button, 0, Qt::AlignCenter);
    }
    list->addSpacing(20);
    QLabel* donation = text(actions::text(this, QStringLiteral("browser.project.donation")), this);
    donation->setWordWrap(true);
    donation->setFixedWidth(250);
    // A wrapped label in a box layout is given too little height otherwise;
    // measured in its own font, which its style sheet sets.
    donation->ensurePolished();
    donation->setMinimumHeight(donation->heightForWidth(250));
    list->addWidget(donation, 0, Qt::AlignCenter);
    list->addSpacing(20);
    auto* back = new QPushButton(
        QStringLiteral("\u2190  ") + actions::text(this, QStringLiteral("browser.project.back")), this);
    back->setObjectName(QStringLiteral("projectInfo.back"));
    back->setStyleSheet(kit::textStyle(kit::CTheme::defaultTheme().mainText(), kit::FontSize::title2));
    connect(back, &QPushButton::clicked, this, [this] { kit::CustomPop::pop(this); });
    list->addWidget(back, 0, Qt::AlignCenter);
    content_->addLayout(list);
}

void ProjectInfoPopup::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The logo above the list on a tall page, beside it on a wide one.
    content_->setDirection(width() > height() ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

} // namespace browser
