#include "LongPressAlertDialog.h"

#include "dapp/browser/BrowserActions.h"
#include "dapp/browser/BrowserAddress.h"
#include "dapp/browser/BrowserDownloads.h"
#include "kit/BottomSheets.h"
#include "kit/CustomPop.h"
#include "kit/KitWidgets.h"
#include "kit/Palette.h"
#include "kit/Toast.h"
#include "os/Paths.h"
#include "wallet/widgets/LoadingWidget.h"
#include "wallet/widgets/WrapperImage.h"

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace browser {

namespace {

// The share mark at the end of the share rows.
const QString kShareGlyph = QStringLiteral("\u21EA");

} // namespace

LongPress::Kind LongPress::kind(const veneer::WebSurface::Press& press)
{
    if (press.hitType == 7 || press.hitType == 8 || (press.hitType == 5 && !press.linkUrl.isEmpty()))
        return Kind::Link;
    if (press.hitType == 5)
        return Kind::Image;
    return Kind::None;
}

QString LongPress::copyText(const veneer::WebSurface::Press& press)
{
    if (!press.linkUrl.isEmpty())
        return press.linkUrl.toString();
    return press.mediaUrl.toString();
}

QUrl LongPress::extra(const veneer::WebSurface::Press& press)
{
    return press.hitType == 7 ? press.linkUrl : press.mediaUrl;
}

std::optional<QString> LongPress::shareLinkText(const veneer::WebSurface::Press& press)
{
    const QUrl hit = extra(press);
    if (hit.isEmpty())
        return std::nullopt;
    return (press.linkUrl.isEmpty() ? hit : press.linkUrl).toString();
}

QString LongPress::imageSearch(const QUrl& image)
{
    // The image's address is one value of the search's query: its own query
    // and fragment must not become the search's.
    return QStringLiteral("http://www.google.com/searchbyimage?image_url=")
        + QString::fromLatin1(QUrl::toPercentEncoding(image.toString(QUrl::FullyEncoded)));
}

QUrl LongPress::linkIcon(const veneer::WebSurface::Press& press)
{
    if (!press.mediaUrl.isEmpty())
        return press.mediaUrl;
    const std::optional<QUrl> icon = address::iconFor(std::nullopt, press.linkUrl);
    return icon.value_or(QUrl());
}

LongPressAlertDialog::LongPressAlertDialog(std::shared_ptr<BrowserScope> scope,
    std::shared_ptr<WebViewModel> webViewModel, veneer::WebSurface::Press press, QWidget* parent)
    : QWidget(parent)
    , scope_(std::move(scope))
    , press_(std::move(press))
{
    setObjectName(QStringLiteral("longPress"));
    setFixedWidth(320);
    actions::whitePage(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 8);
    column->setSpacing(0);
    const QColor main = kit::CTheme::defaultTheme().mainText();
    const QColor grey = kit::CTheme::defaultTheme().secondaryText();
    auto header = [&](const QUrl& icon, int size, const QString& title, const QString& subtitle) {
        auto* row = new QWidget(this);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(16, 8, 16, 8);
        line->addWidget(new WrapperImage(icon.toString(), size, size), 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        QLabel* t = kit::plainLabel(kit::textStyle(main, kit::FontSize::body, 600), row);
        t->setText(title);
        t->setWordWrap(true);
        texts->addWidget(t);
        if (!subtitle.isNull()) {
            QLabel* s = kit::plainLabel(kit::textStyle(grey, kit::FontSize::footnote), row);
            s->setText(subtitle);
            s->setWordWrap(true);
            texts->addWidget(s);
        }
        line->addLayout(texts, 1);
        column->addWidget(row);
        auto* divider = new QFrame(this);
        divider->setFrameShape(QFrame::HLine);
        column->addWidget(divider);
    };
    switch (LongPress::kind(press_)) {
    case LongPress::Kind::Link: {
        header(LongPress::linkIcon(press_), 30,
            press_.linkText.trimmed().isEmpty() ? QStringLiteral("Link") : press_.linkText, press_.linkUrl.toString());
        QLabel* previewTitle = kit::plainLabel(kit::textStyle(main, kit::FontSize::body), this, Qt::AlignCenter);
        previewTitle->setText(QStringLiteral("Link Preview"));
        previewTitle->setContentsMargins(0, 8, 0, 8);
        column->addWidget(previewTitle);
        // The preview: a page of its own that keeps nothing, shown once it is half loaded.
        auto* previewBox = new QWidget(this);
        previewBox->setObjectName(QStringLiteral("longPress.preview"));
        previewBox->setFixedHeight(250);
        auto* previewColumn = new QVBoxLayout(previewBox);
        previewColumn->setContentsMargins(0, 0, 0, 0);
        auto* spinner = new LoadingWidget(previewBox);
        spinner->setObjectName(QStringLiteral("longPress.previewSpinner"));
        previewColumn->addWidget(spinner);
        veneer::WebSurface::Settings settings;
        settings.privateProfile = true;
        settings.newWindowsStayHere = false;
        veneer::WebSurface::Handlers handlers;
        QPointer<LongPressAlertDialog> self(this);
        QPointer<QWidget> spin(spinner);
        handlers.progress = [self, spin](int percent) {
            if (!self || self->previewReady_ || percent <= 50)
                return;
            self->previewReady_ = true;
            if (spin)
                spin->hide();
            if (auto* page = self->findChild<veneer::WebSurface*>())
                page->show();
        };
        if (veneer::WebSurface* page = veneer::WebSurface::create(settings, std::move(handlers), previewBox)) {
            page->hide();
            previewColumn->addWidget(page);
            page->load(press_.linkUrl);
        }
        column->addWidget(previewBox);
        const QUrl link = press_.linkUrl;
        column->addWidget(entry(QStringLiteral("openNewTab"), QStringLiteral("Open in a new tab"),
            [this, link] { actions::openTab(scope_, link); }));
        column->addWidget(entry(QStringLiteral("openNewIncognitoTab"), QStringLiteral("Open in a new incognito tab"),
            [this, link] { actions::openTab(scope_, link, true); }));
        const QString copied = LongPress::copyText(press_);
        column->addWidget(entry(QStringLiteral("copyLink"), QStringLiteral("Copy address link"),
            [copied] { QApplication::clipboard()->setText(copied); }));
        const std::optional<QString> shared = LongPress::shareLinkText(press_);
        column->addWidget(entry(
            QStringLiteral("shareLink"), QStringLiteral("Share link"),
            [this, shared] {
                if (shared)
                    share(*shared);
            },
            kShareGlyph));
        break;
    }
    case LongPress::Kind::Image: {
        header(press_.mediaUrl, 50, webViewModel->title().value_or(QString()), QString());
        const QUrl image = press_.mediaUrl;
        column->addWidget(entry(QStringLiteral("imageNewTab"), QStringLiteral("Image in a new tab"), [this, image] {
            actions::openTab(scope_, image.isEmpty() ? QUrl(QStringLiteral("about:blank")) : image);
        }));
        // Fetched as the page got it, with the page's session.
        const QPointer<veneer::WebSurface> page = webViewModel->controller;
        column->addWidget(entry(QStringLiteral("downloadImage"), QStringLiteral("Download image"), [this, image, page] {
            if (!image.isEmpty())
                downloads::queue(this, image, Paths::externalStorage(), downloads::fileNameOf(image), page);
        }));
        column->addWidget(
            entry(QStringLiteral("searchImage"), QStringLiteral("Search this image on Google"), [this, image] {
                if (!image.isEmpty())
                    actions::openTab(scope_, QUrl(LongPress::imageSearch(image)));
            }));
        column->addWidget(entry(
            QStringLiteral("shareImage"), QStringLiteral("Share image"),
            [this, image] {
                if (!image.isEmpty())
                    share(image.toString());
            },
            kShareGlyph));
        break;
    }
    case LongPress::Kind::None:
        break;
    }
}

QWidget* LongPressAlertDialog::entry(
    const QString& name, const QString& text, std::function<void()> act, const QString& trailing)
{
    auto* button = new QPushButton(text, this);
    button->setObjectName(QStringLiteral("longPress.") + name);
    button->setFlat(true);
    button->setMinimumHeight(44);
    button->setStyleSheet(kit::textStyle(kit::CTheme::defaultTheme().mainText(), kit::FontSize::body)
        + QStringLiteral(" text-align: left; padding-left: 16px;"));
    if (!trailing.isEmpty()) {
        auto* row = new QHBoxLayout(button);
        row->setContentsMargins(16, 0, 16, 0);
        row->addStretch(1);
        QLabel* glyph = kit::plainLabel(kit::textStyle(kit::CTheme::defaultTheme().mainText(), kit::FontSize::body),
            button, Qt::AlignRight | Qt::AlignVCenter);
        glyph->setText(trailing);
        glyph->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(glyph);
    }
    QPointer<LongPressAlertDialog> self(this);
    connect(button, &QPushButton::clicked, this, [self, act = std::move(act)] {
        if (!self)
            return;
        act();
        kit::CustomPop::pop(self);
    });
    return button;
}

void LongPressAlertDialog::share(const QString& text)
{
    QApplication::clipboard()->setText(text);
    // Over the browser: the dialog closes as the message shows.
    kit::showToast(window(), actions::text(this, QStringLiteral("browser.share.copied")));
}

QCoro::Task<void> LongPressAlertDialog::open(QWidget* context, std::shared_ptr<BrowserScope> scope,
    std::shared_ptr<WebViewModel> webViewModel, veneer::WebSurface::Press press)
{
    if (LongPress::kind(press) == LongPress::Kind::None)
        co_return;
    shell::Navigator* navigator = kit::CustomPop::nearestNavigator(context);
    auto* dialog = new LongPressAlertDialog(std::move(scope), std::move(webViewModel), std::move(press));
    co_await kit::presentOverlay(navigator, dialog, false, 0);
}

} // namespace browser
