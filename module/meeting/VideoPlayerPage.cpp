#include "meeting/VideoPlayerPage.h"

#include "kit/CustomPop.h"
#include "kit/Palette.h"
#include "kit/Toast.h"
#include "meeting/MeetingDetailParts.h"
#include "shell/AppStrings.h"
#include "veneer/WebSurface.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace meeting {

using namespace detailparts;

QString VideoPlayerPage::escapeAttribute(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
        case '&':
            out += QStringLiteral("&amp;");
            break;
        case '<':
            out += QStringLiteral("&lt;");
            break;
        case '>':
            out += QStringLiteral("&gt;");
            break;
        case '"':
            out += QStringLiteral("&quot;");
            break;
        case '\'':
            out += QStringLiteral("&#39;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString VideoPlayerPage::buildHtml(const QString& url)
{
    const QString style = palette::sheet(QStringLiteral(
        "* { margin: 0; padding: 0; box-sizing: border-box; } "
        "html, body { width: 100%; height: 100%; background: @black; overflow: hidden; } "
        ".container { width: 100%; height: 100%; display: flex; align-items: center; justify-content: center; } "
        "video { width: 100%; max-height: 100%; background: @black; outline: none; }"));
    return QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"UTF-8\">\n"
                          "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1, user-scalable=no\">\n"
                          "<style>%1</style>\n</head>\n<body>\n<div class=\"container\">\n"
                          "<video controls autoplay playsinline webkit-playsinline preload=\"metadata\">\n"
                          "<source src=\"%2\">\nYour browser does not support the video tag.\n</video>\n</div>\n"
                          "</body>\n</html>\n")
        .arg(style, escapeAttribute(url));
}

VideoPlayerPage::VideoPlayerPage(QString url, QString title, QWidget* parent)
    : QWidget(parent)
    , url_(std::move(url))
    , title_(std::move(title))
{
    setObjectName(QStringLiteral("VideoPlayerPage"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(palette::sheet(QStringLiteral("#VideoPlayerPage { background: @black; }")));
    const shell::AppStrings s = shell::S(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new QWidget(this);
    bar->setFixedHeight(52);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 0, 8, 0);
    auto* back = new QPushButton(QStringLiteral("‹"), bar);
    back->setObjectName(QStringLiteral("recordingPlayer.back"));
    back->setFixedSize(40, 40);
    back->setStyleSheet(palette::sheet(
        QStringLiteral("QPushButton { color: @white; background: transparent; border: none; font-size: 26px; }")));
    connect(back, &QPushButton::clicked, this, [this] { kit::CustomPop::pop(this); });
    QLabel* titleLabel = textLabel(QStringLiteral("recordingPlayer.title"), 16, 600, palette::white, bar);
    const QString shown = title_.isEmpty() ? s.text(QStringLiteral("recording.playerTitle")) : title_;
    titleLabel->setText(titleLabel->fontMetrics().elidedText(shown, Qt::ElideRight, 260));
    auto* copy = new QPushButton(QStringLiteral("📋"), bar);
    copy->setObjectName(QStringLiteral("recordingPlayer.copy"));
    copy->setFixedSize(40, 40);
    copy->setStyleSheet(back->styleSheet());
    connect(copy, &QPushButton::clicked, this, [this] {
        QGuiApplication::clipboard()->setText(url_);
        kit::showToast(this, shell::S(this).text(QStringLiteral("recording.linkCopied")));
    });
    row->addWidget(back);
    row->addWidget(titleLabel, 1);
    row->addWidget(copy);
    column->addWidget(bar);

    auto* frame = new QWidget(this);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    veneer::WebSurface::Settings settings;
    settings.privateProfile = true;
    settings.scripts = true;
    settings.playbackNeedsGesture = false;
    settings.background = palette::black;
    settings.newWindowsStayHere = false;
    veneer::WebSurface::Handlers handlers;
    // The page is ours: it loads once and never goes elsewhere.
    auto first = std::make_shared<bool>(true);
    handlers.navigation = [first](const QUrl&, bool isMainFrame) {
        if (!isMainFrame)
            return true;
        const bool allowed = *first;
        *first = false;
        return allowed;
    };
    handlers.loading = [this](const veneer::WebSurface::Load& load) {
        setLoading(load.status == veneer::WebSurface::LoadStatus::Started);
    };
    QString error;
    surface_ = veneer::WebSurface::create(settings, handlers, frame, &error);
    if (surface_) {
        surface_->setObjectName(QStringLiteral("recordingPlayer.web"));
        frameLayout->addWidget(surface_);
        surface_->setHtml(buildHtml(url_), QUrl(url_));
    } else {
        frameLayout->addWidget(veneer::WebSurface::unavailableNotice(error, frame));
        loading_ = false;
    }
    column->addWidget(frame, 1);
    spinner_ = textLabel(QStringLiteral("recordingPlayer.spinner"), 26, 400, palette::white, frame);
    spinner_->setText(QStringLiteral("◌"));
    spinner_->setAlignment(Qt::AlignCenter);
    spinner_->setGeometry(0, 0, 390, 700);
    spinner_->setAttribute(Qt::WA_TransparentForMouseEvents);
    spinner_->setVisible(loading_);
}

void VideoPlayerPage::setLoading(bool loading)
{
    loading_ = loading;
    if (spinner_)
        spinner_->setVisible(loading);
}

} // namespace meeting
