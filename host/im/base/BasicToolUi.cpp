// BasicTool: alerts, toasts and view helpers.
#include "im/base/AppHooks.h"
#include "im/base/BasicTool.h"
#include "os/Device.h"
#include "os/DispatchQueue.h"
#include "os/Log.h"
#include "os/Paths.h"
#include "screens/photobrowser/PhotoBrowserViewController.h"
#include "ui/AlertController.h"
#include "ui/ApplicationWindow.h"
#include "ui/HostPalette.h"
#include "ui/ProgressHUD.h"
#include "ui/TextLimit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QInputMethod>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVariantAnimation>
#include <qdrawutil.h>

namespace {
void presentAlert(const QString& title, const QString& plain, const QString& styled, const QString& btnTitle,
    ViewController* parent, std::function<void()> handler)
{
    if (!parent)
        return;
    auto* alert = new AlertController(title, plain);
    if (!styled.isNull())
        alert->setStyledMessage(styled);
    alert->addAction({ btnTitle, AlertAction::Style::Default, std::move(handler) });
    alert->setModalPresentationStyle(ViewController::PresentationStyle::OverFullScreen);
    parent->presentViewController(alert, true);
}

ViewController* keyWindowTopMost()
{
    ApplicationWindow* window = ApplicationWindow::keyWindow();
    return window ? window->topMostViewController() : nullptr;
}

QPainterPath roundedPath(const QRectF& rect, int corners, const QSizeF& radii)
{
    const qreal rx = qMin(radii.width(), rect.width() / 2);
    const qreal ry = qMin(radii.height(), rect.height() / 2);
    QPainterPath path;
    path.addRoundedRect(rect, rx, ry);
    // Square off the corners that stay sharp.
    QPainterPath square;
    if (!(corners & BasicTool::TopLeftCorner))
        square.addRect(rect.left(), rect.top(), rx, ry);
    if (!(corners & BasicTool::TopRightCorner))
        square.addRect(rect.right() - rx, rect.top(), rx, ry);
    if (!(corners & BasicTool::BottomLeftCorner))
        square.addRect(rect.left(), rect.bottom() - ry, rx, ry);
    if (!(corners & BasicTool::BottomRightCorner))
        square.addRect(rect.right() - rx, rect.bottom() - ry, rx, ry);
    return path.united(square).simplified();
}

// Taps on a view run an action while a target lives.
class FingerClick : public QObject {
public:
    FingerClick(QWidget* view, std::function<void()> action, QObject* target)
        : QObject(view)
        , action_(std::move(action))
        , target_(target)
    {
        view->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease) {
            auto* view = static_cast<QWidget*>(watched);
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (target_ && view->rect().contains(mouse->position().toPoint())) {
                action_();
                return true;
            }
        }
        return false;
    }

private:
    std::function<void()> action_;
    QPointer<QObject> target_;
};

// Keeps a nine-patch image drawn at a label's current size.
class StretchImage : public QObject {
public:
    StretchImage(QLabel* label, QImage image, QMargins caps)
        : QObject(label)
        , image_(std::move(image))
        , caps_(caps)
    {
        label->installEventFilter(this);
        redraw(label);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            redraw(static_cast<QLabel*>(watched));
        return false;
    }

private:
    void redraw(QLabel* label)
    {
        const QSize size = label->size().expandedTo(QSize(1, 1));
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        qDrawBorderPixmap(&painter, QRect(QPoint(), size), caps_, QPixmap::fromImage(image_));
        painter.end();
        label->setPixmap(pixmap);
    }

    QImage image_;
    QMargins caps_;
};

// A file for an in-memory image, so that a style sheet can name it.
QString imageFile(const QImage& image)
{
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
    }
    const QString dir = Paths::ensure(Paths::caches() + QStringLiteral("/stretch-images"));
    const QString path = dir + QLatin1Char('/')
        + QString::fromLatin1(QCryptographicHash::hash(png, QCryptographicHash::Sha1).toHex()) + QStringLiteral(".png");
    if (!QFileInfo::exists(path)) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(png);
    }
    return path;
}
}

void BasicTool::showAlert(const QString& title, const QString& content, const QString& btnTitle, ViewController* parent,
    std::function<void()> handler)
{
    presentAlert(title, content, QString(), btnTitle, parent, std::move(handler));
}

void BasicTool::showAlert(const QString& title, const StyledString& content, const QString& btnTitle,
    ViewController* parent, std::function<void()> handler)
{
    presentAlert(title, QLatin1String(""), content.html.isNull() ? QLatin1String("") : content.html, btnTitle, parent,
        std::move(handler));
}

void BasicTool::showAlert(const QString& title, const QString& content, const QString& btnTitle)
{
    DispatchQueue::main().async([title, content, btnTitle] {
        if (ViewController* top = keyWindowTopMost())
            showAlert(title, content, btnTitle, top);
    });
}

QString BasicTool::localizedString(const QString& key)
{
    return AppHooks::localizedString(key);
}

void BasicTool::showAlertInfo(const QString& content, ViewController* parent)
{
    showAlert(localizedString(QStringLiteral("general_tip")), content,
        localizedString(QStringLiteral("general_confirm_btn")), parent);
}

void BasicTool::showAlertWarn(const QString& content, ViewController* parent)
{
    showAlert(localizedString(QStringLiteral("general_warn")), content,
        localizedString(QStringLiteral("general_confirm_btn")), parent);
}

void BasicTool::showAlertError(const QString& content, ViewController* parent)
{
    showAlert(localizedString(QStringLiteral("general_error")), content,
        localizedString(QStringLiteral("general_confirm_btn")), parent);
}

void BasicTool::showAlertAndGotoLogin(const QString& title, const QString& content)
{
    showAlert(title, content, localizedString(QStringLiteral("general_got_it_alert")), AppHooks::mainViewController(),
        [] { AppHooks::exitAndGotoLogin(false); });
}

void BasicTool::areYouSureAlert(const QString& title, const QString& content, const QString& okBtnTitle,
    const QString& cancelBtnTitle, ViewController* parent, std::function<void()> okHandler,
    std::function<void()> cancelHandler, AlertAction::Style okActionStyle, AlertAction::Style cencelActionStyle)
{
    if (!parent)
        return;
    auto* alert = new AlertController(title, content);
    alert->addAction({ cancelBtnTitle, cencelActionStyle, std::move(cancelHandler) });
    alert->addAction({ okBtnTitle, okActionStyle, std::move(okHandler) });
    alert->setModalPresentationStyle(ViewController::PresentationStyle::OverFullScreen);
    parent->presentViewController(alert, true);
}

void BasicTool::showUserDefintToast(const QString& text, QWidget* view, std::function<void()> atHide)
{
    ProgressHUD::showCheckmark(view, text, std::move(atHide), 2000);
}

void BasicTool::hideSoftInputMethod()
{
    if (QWidget* focus = QApplication::focusWidget())
        focus->clearFocus();
    QGuiApplication::inputMethod()->hide();
}

void BasicTool::textFieldInputLimit(QLineEdit* textField, int maxLen)
{
    // QLineEdit::text() never holds an input method's pre-edit text, so a
    // composition in progress is left alone by construction.
    if (!textField || maxLen < 0)
        return;
    const QString text = textField->text();
    const QString kept = TextLimit::cut(text, maxLen);
    if (kept.size() != text.size())
        textField->setText(kept);
}

void BasicTool::setBorder(QWidget* view, qreal width, const QColor& color, qreal radius)
{
    if (!view)
        return;
    // A property selector keeps the rule off the view's children.
    view->setProperty("tolvanaBorder", true);
    view->setAttribute(Qt::WA_StyledBackground, true);
    view->setStyleSheet(QStringLiteral("*[tolvanaBorder=\"true\"] { border: %1px solid %2; border-radius: %3px; }")
            .arg(width)
            .arg(color.name(QColor::HexArgb))
            .arg(radius));
    if (radius > 0)
        view->setMask(QRegion(roundedPath(QRectF(view->rect()), BasicTool::AllCorners, QSizeF(radius, radius))
                .toFillPolygon()
                .toPolygon()));
}

void BasicTool::setCursorToEnd(QLineEdit* input)
{
    if (!input)
        return;
    if (!input->text().isEmpty())
        input->setCursorPosition(int(input->text().size()));
    input->setFocus();
}

void BasicTool::setClearGlassBgnConfig(QAbstractButton* button)
{
    if (!button || !Device::current().isSystemVersionAtLeast(26))
        return;
    // The system's clear glass: a faint white wash behind a thin light rim;
    // the button keeps its own shape, text and font.
    const QString glass
        = hostpalette::sheet(QStringLiteral("background: @whiteAlpha18; border: 1px solid @whiteAlpha47;"));
    const QString sheet = button->styleSheet().trimmed();
    button->setStyleSheet(sheet.contains(QLatin1Char('{'))
            ? sheet + QStringLiteral(" QAbstractButton { %1 }").arg(glass)
            : QStringLiteral("QAbstractButton { %1 %2 }").arg(sheet, glass));
    button->setProperty("clearGlass", true);
}

void BasicTool::viewRoundCorner(QWidget* view, int corners, const QSizeF& cornerRadii)
{
    if (!view)
        return;
    roundView(view, corners, cornerRadii);
}

void BasicTool::roundView(QWidget* view, int corners, const QSizeF& cornerRadii)
{
    if (!view)
        return;
    view->setMask(QRegion(roundedPath(QRectF(view->rect()), corners, cornerRadii).toFillPolygon().toPolygon()));
}

qreal BasicTool::getSafeAreaInsets_top()
{
    const ApplicationWindow* window = ApplicationWindow::keyWindow();
    return window ? window->safeAreaInsets().top() : 0;
}

qreal BasicTool::getSafeAreaInsets_bottom()
{
    const ApplicationWindow* window = ApplicationWindow::keyWindow();
    return window ? window->safeAreaInsets().bottom() : 0;
}

void BasicTool::flashBackground(QWidget* view)
{
    view->setAutoFillBackground(true);
    QPointer<QWidget> target(view);
    startHighlightFlash(view, [target](const QColor& colour) {
        if (!target)
            return;
        QPalette palette = target->palette();
        palette.setColor(QPalette::Window, colour);
        target->setPalette(palette);
    });
}

QVariantAnimation* BasicTool::startHighlightFlash(QObject* owner, std::function<void(const QColor&)> apply)
{
    auto* animation = new QVariantAnimation(owner);
    animation->setObjectName(QStringLiteral("highlightOnceAnimation"));
    animation->setDuration(5000);
    const QColor grey(hostpalette::coolGrey86B);
    animation->setStartValue(QColor(grey.red(), grey.green(), grey.blue(), 0));
    animation->setKeyValueAt(0.5, grey);
    animation->setEndValue(QColor(grey.red(), grey.green(), grey.blue(), 0));
    QObject::connect(animation, &QVariantAnimation::valueChanged, owner,
        [apply = std::move(apply)](const QVariant& value) { apply(value.value<QColor>()); });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    return animation;
}

void BasicTool::addFingerClick(QWidget* view, std::function<void()> action, QObject* target)
{
    if (!view || !action || !target)
        return;
    view->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    view->setEnabled(true);
    new FingerClick(view, std::move(action), target);
}

void BasicTool::setStretchImage(QLabel* imageView, const QMargins& capInsets, const QString& imgName)
{
    setStretchImage(imageView, capInsets, QImage(imgName));
}

void BasicTool::setStretchImage(QLabel* imageView, const QMargins& capInsets, const QImage& img)
{
    if (!imageView || img.isNull())
        return;
    for (auto* old : imageView->findChildren<StretchImage*>(QString(), Qt::FindDirectChildrenOnly))
        delete old;
    new StretchImage(imageView, img, capInsets);
}

void BasicTool::setStretchBackgroundImage(
    QAbstractButton* button, const QMargins& capInsets, const QString& imgName, const QString& forState)
{
    if (!button || imgName.isEmpty())
        return;
    const QString selector = forState.isEmpty() ? QString() : QLatin1Char(':') + forState;
    const QString rule = QStringLiteral("%1%2 { border-image: url(\"%3\") %4 %5 %6 %7 stretch stretch; }")
                             .arg(QString::fromLatin1(button->metaObject()->className()), selector, imgName)
                             .arg(capInsets.top())
                             .arg(capInsets.right())
                             .arg(capInsets.bottom())
                             .arg(capInsets.left());
    button->setStyleSheet(button->styleSheet() + rule);
}

void BasicTool::setStretchBackgroundImage(
    QAbstractButton* button, const QMargins& capInsets, const QImage& img, const QString& forState)
{
    if (!button || img.isNull())
        return;
    setStretchBackgroundImage(button, capInsets, imageFile(img), forState);
}

void BasicTool::showImageWithURL(const QUrl& url)
{
    if (ViewController* top = keyWindowTopMost())
        top->presentViewController(PhotoBrowserViewController::withURL(url), true);
}

void BasicTool::showImageWithPath(const QString& path)
{
    showImage(loadImage(path));
}

void BasicTool::showImage(const QImage& image)
{
    if (ViewController* top = keyWindowTopMost())
        top->presentViewController(PhotoBrowserViewController::withImage(image), true);
}
