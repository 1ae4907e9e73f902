#include "kit/KitWidgets.h"

#include "harness/TestSupport.h"
#include "kit/BaseUIUtils.h"
#include "kit/BottomSheets.h"
#include "kit/CustomPop.h"
#include "kit/SubmitButton.h"
#include "kit/ThemeColorData.h"
#include "kit/Toast.h"
#include "shell/AppStrings.h"
#include "shell/LanguageService.h"
#include "shell/Navigator.h"
#include "shell/ShellContext.h"
#include "ui/ProgressHUD.h"
#include "ui/Toast.h"
#include "veneer/Engine.h"
#include "veneer/EngineContext.h"

#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace kit;

namespace {

// An engine with a root navigator, as a root app would set it up. Only the
// set-up runs inside the engine: the tests then tap with no engine current,
// as every real tap arrives.
struct KitScreen {
    veneer::Engine engine { QStringLiteral("kit_widgets") };
    QWidget window;
    shell::Navigator* root = nullptr;

    KitScreen()
    {
        veneer::EngineContext::Scope scope(engine.context());
        root = new shell::Navigator(new QLabel(QStringLiteral("home")), &window);
        window.resize(390, 844);
        root->resize(390, 844);
        shell::ShellContext::setNavigator(root);
        window.show();
    }
};

template <typename T> QCoro::Task<void> capture(QCoro::Task<T> task, std::optional<T>* out)
{
    *out = co_await std::move(task);
}

} // namespace

TEST(KitWidgets, SubmitButtons)
{
    int taps = 0;
    SubmitButton disabled({ QStringLiteral("Go"), 16, 40, {}, Qt::white, QColor(Qt::red) });
    EXPECT_FALSE(disabled.isEnabled());
    EXPECT_EQ(disabled.fillColor().rgba(), 0xFFF4F4F4u);
    disabled.click();

    std::unique_ptr<SubmitButton> white(whiteSubmitButton([&] { ++taps; }, QStringLiteral("OK")));
    EXPECT_EQ(white->height(), 48);
    EXPECT_EQ(white->fillColor(), QColor(Qt::white));
    EXPECT_TRUE(white->style().showBorder);
    EXPECT_EQ(white->style().textColor.rgba(), 0xFF282828u);
    white->click();
    EXPECT_EQ(taps, 1);

    std::unique_ptr<SubmitButton> primary(
        primarySubmitButton([] { }, QStringLiteral("A rather long title for a narrow button")));
    primary->show();
    primary->resize(120, 40);
    EXPECT_LT(primary->shownTitleSize(), 16);
    EXPECT_GE(primary->shownTitleSize(), 2);
    primary->resize(400, 40);
    EXPECT_EQ(primary->shownTitleSize(), 16);
    EXPECT_EQ(primary->shownTitle(), QStringLiteral("A rather long title for a narrow button"));
}

TEST(KitWidgets, KeypadStatusViewCellsAndImages)
{
    QStringList typed;
    int deletes = 0;
    NumberKeyboardWidget keypad([&](const QString& d) { typed << d; }, [&] { ++deletes; });
    for (const char* key : { "keypad.key0", "keypad.key7", "keypad.blank", "keypad.delete" })
        keypad.findChild<QPushButton*>(QString::fromLatin1(key))->click();
    EXPECT_EQ(typed, (QStringList { "0", "7" }));
    EXPECT_EQ(deletes, 1);

    UnusualStatusView noCallback(QStringLiteral("暂无数据"), QStringLiteral("重试"));
    EXPECT_EQ(noCallback.findChild<QPushButton*>(QStringLiteral("status.button")), nullptr);
    int retries = 0;
    UnusualStatusView withButton(QStringLiteral("加载失败"), QStringLiteral("重试"), [&] { ++retries; });
    withButton.findChild<QPushButton*>(QStringLiteral("status.button"))->click();
    EXPECT_EQ(retries, 1);

    int cellTaps = 0;
    UserCenterCell cell(std::nullopt, QStringLiteral("v1.0"), [&] { ++cellTaps; });
    cell.resize(300, 60);
    EXPECT_EQ(cell.titleLabel()->fullText(), QString());
    QTest::mouseClick(&cell, Qt::LeftButton, {}, QPoint(150, 30));
    EXPECT_EQ(cellTaps, 1);
    EXPECT_TRUE(BadgeNumberView(0).isHidden());

    EXPECT_EQ(SvgImage::packageFor(QStringLiteral("assets/images/empty_data.webp"), std::nullopt), "ui_kit_base");
    EXPECT_EQ(SvgImage::packageFor(QStringLiteral("assets/icons/app_logo.png"), std::nullopt), "");
    EXPECT_EQ(SvgImage::packageFor(QStringLiteral("assets/img/checked5.webp"), QStringLiteral("nimbo_wallet")),
        "nimbo_wallet");
    EXPECT_TRUE(SvgImage::assetFile(QStringLiteral("assets/images/x.webp"), std::nullopt)
            .endsWith("assets/ui_kit_base/assets/images/x.webp"));

    auto* arrow = new QLabel(QStringLiteral("‹"));
    VerticalMirrorView mirror(arrow);
    EXPECT_FALSE(mirror.isMirrored());
    EXPECT_FALSE(arrow->isHidden());
    mirror.setLayoutDirection(Qt::RightToLeft);
    EXPECT_TRUE(mirror.isMirrored());

    FixedMiddleText label(QStringLiteral("Tab"));
    QFont f = label.font();
    f.setPixelSize(20);
    label.setFont(f);
    EXPECT_EQ(label.sizeHint().height(), 22);
}

namespace {

// Pixels of a picture that are not transparent.
int drawnPixels(const QPixmap& picture)
{
    const QImage image = picture.toImage();
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            drawn += image.pixelColor(x, y).alpha() > 0 ? 1 : 0;
    return drawn;
}

} // namespace

// The kit's pictures and parts as screens meet them: the empty state's
// picture and the delete key's, drawn by the kit where the bundle has no
// file, the key's in the digits' colour; a submit button's own content in
// place of its title; an image in the fit it is given; a long settings
// title cut with an ellipsis, not widening its row; the selection dot, the
// accent ring round its colour.
TEST(KitWidgets, TheKitsPicturesAndParts)
{
    UnusualStatusView empty(QStringLiteral("暂无数据"));
    auto* emptyPicture = empty.findChild<SvgImage*>();
    ASSERT_TRUE(emptyPicture);
    EXPECT_EQ(emptyPicture->size(), QSize(80, 80));
    EXPECT_GT(drawnPixels(emptyPicture->pixmap()), 800) << "a picture, not an empty box";

    NumberKeyboardWidget keypad({}, {});
    auto* deleteKey = keypad.findChild<QPushButton*>(QStringLiteral("keypad.delete"));
    ASSERT_TRUE(deleteKey);
    EXPECT_TRUE(deleteKey->text().isEmpty()) << "no glyph";
    auto* deletePicture = keypad.findChild<SvgImage*>(QStringLiteral("keypad.deletePicture"));
    ASSERT_TRUE(deletePicture);
    EXPECT_EQ(deletePicture->pixmap().height(), 12);
    EXPECT_GT(drawnPixels(deletePicture->pixmap()), 20);
    const QImage key = deletePicture->pixmap().toImage();
    const QColor digits = CTheme::of(nullptr).mainText();
    for (int y = 0; y < key.height(); ++y)
        for (int x = 0; x < key.width(); ++x)
            if (const QColor at = key.pixelColor(x, y); at.alpha() == 255)
                ASSERT_TRUE(std::abs(at.red() - digits.red()) <= 2 && std::abs(at.green() - digits.green()) <= 2
                    && std::abs(at.blue() - digits.blue()) <= 2)
                    << x << "," << y << ": " << at.name().toStdString();

    int taps = 0;
    auto* star = new QLabel(QStringLiteral("★"));
    SubmitButtonStyle look;
    look.title = QStringLiteral("Go");
    look.titleSize = 16;
    look.height = 40;
    look.onTap = [&] { ++taps; };
    look.child = star;
    SubmitButton withChild(look);
    withChild.resize(200, 40);
    withChild.show();
    EXPECT_EQ(star->parentWidget(), &withChild);
    EXPECT_TRUE(star->isVisible());
    QTest::mouseClick(&withChild, Qt::LeftButton, {}, star->geometry().center());
    EXPECT_EQ(taps, 1) << "a tap on the content is the button's";

    const QString picture = QStringLiteral("assets/images/keyboard_delete_outlined.webp");
    const struct {
        ImageFit fit;
        QSize shown;
    } fits[]
        = { { ImageFit::Contain, QSize(60, 40) }, { ImageFit::Fill, QSize(60, 60) }, { ImageFit::Cover, QSize(60, 60) },
              { ImageFit::FitHeight, QSize(90, 60) }, { ImageFit::FitWidth, QSize(60, 40) } };
    for (const auto& f : fits) {
        SvgImage image(picture, std::nullopt, 60, 60);
        image.setFit(f.fit);
        EXPECT_EQ(image.pixmap().size(), f.shown) << int(f.fit);
    }
    EXPECT_EQ(SvgImage(picture).fit(), ImageFit::Contain);

    UserCenterCell cell(
        QStringLiteral("A very long settings title that goes on and on past the value"), QStringLiteral("v1.0"), {});
    EXPECT_LE(cell.minimumSizeHint().width(), 390) << "the title does not widen the row";
    cell.resize(390, 60);
    cell.show();
    testsupport::drainEvents();
    EXPECT_TRUE(cell.titleLabel()->text().endsWith(QChar(0x2026))) << cell.titleLabel()->text().toStdString();
    EXPECT_EQ(cell.valueLabel()->text(), "v1.0");
    EXPECT_LE(cell.titleLabel()->geometry().right(), cell.valueLabel()->geometry().left());

    QImage dot(16, 16, QImage::Format_ARGB32);
    dot.fill(Qt::transparent);
    {
        QPainter painter(&dot);
        SelectedPoint::paint(painter, QRectF(0, 0, 16, 16), Qt::white, QColor(0xFF0978FE));
    }
    EXPECT_EQ(dot.pixelColor(8, 8), QColor(Qt::white));
    EXPECT_EQ(dot.pixelColor(2, 8).rgb(), QColor(0xFF0978FE).rgb());
    EXPECT_EQ(dot.pixelColor(0, 0).alpha(), 0);
}

TEST(KitWidgets, AppBarLeadingFollowsTheRoute)
{
    KitScreen screen;
    AppBarOptions homeOptions;
    homeOptions.title = QStringLiteral("Home");
    auto* homeBar = BaseUIUtils::makeAppbar(screen.root->home(), homeOptions);
    EXPECT_EQ(homeBar->findChild<QPushButton*>(QStringLiteral("appBar.back")), nullptr);
    EXPECT_EQ(homeBar->findChild<QPushButton*>(QStringLiteral("appBar.close")), nullptr);

    auto* detail = new QWidget;
    screen.root->push(detail);
    int actions = 0;
    AppBarOptions options;
    options.title = QStringLiteral("Detail");
    options.leadingAction = [&] { ++actions; };
    auto* bar = BaseUIUtils::makeAppbar(detail, options);
    EXPECT_EQ(bar->height(), 50);
    bar->findChild<QPushButton*>(QStringLiteral("appBar.back"))->click();
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(screen.root->depth(), 2) << "the leading action replaces the pop";

    auto* dialogPage = new QWidget;
    dialogPage->setProperty("fullscreenDialog", true);
    screen.root->push(dialogPage);
    auto* dialogBar = BaseUIUtils::makeAppbar(dialogPage, options);
    ASSERT_NE(dialogBar->findChild<QPushButton*>(QStringLiteral("appBar.close")), nullptr);
    dialogBar->findChild<QPushButton*>(QStringLiteral("appBar.close"))->click();
    EXPECT_EQ(screen.root->depth(), 2);
    EXPECT_EQ(actions, 1);

    // A nested navigator with one route closes the root navigator's top route instead.
    auto* nested = new shell::Navigator(new QLabel(QStringLiteral("inner")));
    screen.root->push(nested);
    EXPECT_EQ(screen.root->depth(), 3);
    CustomPop::pop(nested->home());
    EXPECT_EQ(screen.root->depth(), 2);

    auto* tabs = BaseUIUtils::UniTitleTabBar({ QStringLiteral("资产"), QStringLiteral("收藏") });
    int changed = -1;
    tabs->onChanged = [&](int i) { changed = i; };
    tabs->setCurrentIndex(1);
    EXPECT_EQ(changed, 1);
    delete tabs;
    EXPECT_DOUBLE_EQ(BaseUIUtils::onePixel(&screen.window), 1.0 / screen.window.devicePixelRatioF());
}

TEST(KitWidgets, ATapBesideTheBackButtonGoesBackWithoutTheLeadingAction)
{
    KitScreen screen;
    int actions = 0;
    // A page laid out as the app's pages are: its bar at the top.
    auto* detail = new QWidget;
    screen.root->push(detail);
    auto* column = new QVBoxLayout(detail);
    column->setContentsMargins(0, 0, 0, 0);
    AppBarOptions withAction;
    withAction.leadingAction = [&] { ++actions; };
    column->addWidget(BaseUIUtils::makeAppbar(detail, withAction));
    column->addStretch();
    testsupport::drainEvents();
    auto* button = detail->findChild<QPushButton*>(QStringLiteral("appBar.back"));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible());

    // Right of the button, inside the leading width: the widget a finger there reaches.
    const QPoint beside(button->mapTo(&screen.window, QPoint(button->width() + 10, button->height() / 2)));
    QWidget* hit = screen.window.childAt(beside);
    ASSERT_NE(hit, nullptr);
    ASSERT_NE(hit, button);
    testsupport::tap(hit, hit->mapFrom(&screen.window, beside));
    EXPECT_EQ(screen.root->depth(), 1) << "the leading area closes the page";
    EXPECT_EQ(actions, 0) << "the leading action belongs to the button alone";
}

TEST(KitWidgets, ListSelectionSheet)
{
    KitScreen screen;
    const ScreenMetrics tall { 844, 47, 34 };
    EXPECT_EQ(BottomSelectWidget::sheetHeight(3, tall), 316);
    EXPECT_EQ(BottomSelectWidget::sheetHeight(0, tall), 336);
    EXPECT_EQ(BottomSelectWidget::sheetHeight(20, tall), 844 - 47 - 64);

    const auto rows = [] {
        QList<QWidget*> items;
        for (const char* name : { "ETH", "TRX", "SOL" })
            items << new QLabel(QString::fromLatin1(name));
        return items;
    };
    for (const int selected : { -1, 1, 5 }) {
        std::optional<QVariant> result;
        capture(showBottomSelectWidget(screen.root->home(), rows(), selected, QStringLiteral("网络")), &result);
        testsupport::drainEvents();
        auto* sheet
            = dynamic_cast<BottomSelectWidget*>(screen.root->findChild<QWidget*>(QStringLiteral("bottomSelect")));
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->height(), 316);
        int shown = 0;
        for (int i = 0; i < 3; ++i)
            shown += !sheet->findChild<QWidget*>(QStringLiteral("bottomSelect.check%1").arg(i))->isHidden();
        EXPECT_EQ(shown, selected == 1 ? 1 : 0) << selected;
        // An item closes the sheet with its value; "取消" closes it without one.
        if (selected == 1)
            CustomPop::pop(sheet->findChild<QLabel*>(), QStringLiteral("TRX"));
        else
            sheet->findChild<QPushButton*>(QStringLiteral("bottomSelect.cancel"))->click();
        testsupport::drainEvents();
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(*result, selected == 1 ? QVariant(QStringLiteral("TRX")) : QVariant());
    }

    std::optional<QVariant> empty;
    capture(showBottomSelectWidget(screen.root->home(), {}, -1, QStringLiteral("网络")), &empty);
    testsupport::drainEvents();
    auto* status = screen.root->findChild<QLabel*>(QStringLiteral("status.message"));
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->text(), QStringLiteral("暂无数据"));
    QTest::mouseClick(screen.root->findChild<QWidget*>(QStringLiteral("sheet.close")), Qt::LeftButton);
    testsupport::drainEvents();
    EXPECT_TRUE(empty.has_value());
    EXPECT_EQ(screen.root->overlayCount(), 0);
}

TEST(KitWidgets, ATitledSheetGrowsWithItsContentUpToNineTenthsOfTheScreenThenScrolls)
{
    KitScreen screen;
    const ScreenMetrics metrics = ScreenMetrics::of(screen.root->home());
    const int most = int(0.9 * metrics.screenHeight) - metrics.bottomInset;
    struct Case {
        const char* content;
        int bodyHeight;
        bool scrolls;
    };
    const Case cases[] = { { "short", 120, false }, { "long", 2000, true } };
    for (const Case& c : cases) {
        auto* body = new QWidget;
        auto* content = new QLabel(QStringLiteral("content"));
        content->setFixedHeight(c.bodyHeight);
        (new QVBoxLayout(body))->addWidget(content);
        std::optional<QVariant> result;
        capture(showSelvaneStyleBottomDialog(screen.root->home(), body, QStringLiteral("注意")), &result);
        testsupport::drainEvents();
        auto* title = screen.root->findChild<QLabel*>(QStringLiteral("sheet.title"));
        ASSERT_NE(title, nullptr) << c.content;
        auto* scroll = qobject_cast<QScrollArea*>(body->parentWidget()->parentWidget());
        ASSERT_NE(scroll, nullptr) << c.content;
        QWidget* sheet = scroll->parentWidget();
        if (c.scrolls) {
            EXPECT_EQ(sheet->height(), most) << c.content;
            EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0) << "the rest of the content scrolls";
        } else {
            EXPECT_LT(sheet->height(), most) << c.content << ": no taller than its content";
            EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0) << c.content;
        }
        EXPECT_GE(title->mapTo(screen.root, QPoint(0, 0)).y(), screen.root->height() - most) << c.content;
        EXPECT_EQ(sheet->mapTo(screen.root, QPoint(0, sheet->height())).y(), screen.root->height()) << c.content;
        if (c.scrolls)
            testsupport::screenshot(&screen.window, QStringLiteral("kit-titled-sheet-long"));
        QTest::mouseClick(screen.root->findChild<QWidget*>(QStringLiteral("sheet.close")), Qt::LeftButton);
        testsupport::drainEvents();
        EXPECT_TRUE(result.has_value()) << c.content;
        EXPECT_EQ(screen.root->overlayCount(), 0) << c.content;
    }
}

TEST(KitWidgets, DeleteConfirmationAnswers)
{
    KitScreen screen;
    struct Case {
        const char* what;
        std::function<void(QWidget*)> act;
        QVariant expected;
    };
    const QList<Case> cases {
        { "confirm", [](QWidget* o) { o->findChild<QPushButton*>(QStringLiteral("alert.confirm"))->click(); }, true },
        { "cancel", [](QWidget* o) { o->findChild<QPushButton*>(QStringLiteral("alert.cancel"))->click(); }, false },
        { "tap outside", [](QWidget* o) { QTest::mouseClick(o, Qt::LeftButton, {}, QPoint(5, 5)); }, QVariant() },
    };
    for (const Case& c : cases) {
        std::optional<QVariant> result;
        capture(DialogFactory::showSimpleTitleAlert(screen.root->home()), &result);
        testsupport::drainEvents();
        QWidget* overlay = screen.root->findChild<QWidget*>(QStringLiteral("sheet.overlay"));
        ASSERT_NE(overlay, nullptr) << c.what;
        c.act(overlay);
        testsupport::drainEvents();
        ASSERT_TRUE(result.has_value()) << c.what;
        EXPECT_EQ(*result, c.expected) << c.what;
        EXPECT_EQ(screen.root->overlayCount(), 0) << c.what;
    }
    // The wallet's translation, once the wallet installs it, gives the dialog its texts.
    setWalletI18n([](const QString& text) { return QStringLiteral("<%1>").arg(text); });
    std::optional<QVariant> translated;
    capture(DialogFactory::showSimpleTitleAlert(screen.root->home()), &translated);
    testsupport::drainEvents();
    setWalletI18n(nullptr);
    QWidget* overlay = screen.root->findChild<QWidget*>(QStringLiteral("sheet.overlay"));
    ASSERT_NE(overlay, nullptr);
    QStringList labels;
    for (const QLabel* label : overlay->findChildren<QLabel*>())
        labels << label->text();
    EXPECT_TRUE(labels.contains(QStringLiteral("<是否确定删除网络?>"))) << labels.join(u'|').toStdString();
    EXPECT_EQ(
        overlay->findChild<SubmitButton*>(QStringLiteral("alert.cancel"))->shownTitle(), QStringLiteral("<取消>"));
    overlay->findChild<QPushButton*>(QStringLiteral("alert.confirm"))->click();
    testsupport::drainEvents();
    EXPECT_EQ(translated, QVariant(true));
    std::unique_ptr<SubmitButton> bottom(setBottomButton(QStringLiteral("确定"), [] { }));
    EXPECT_EQ(bottom->height(), 50);
    EXPECT_EQ(bottom->fillColor().rgba(), 0xFF201F22u);
}

TEST(KitWidgets, ATapOpensSheetsAndDialogsWithNoEngineCurrent)
{
    KitScreen screen;
    auto* page = new QWidget;
    auto* button = new QPushButton(QStringLiteral("选择网络"), page);
    button->setObjectName(QStringLiteral("probe.pickButton"));
    std::optional<QVariant> picked;
    std::optional<QVariant> confirmed;
    QObject::connect(button, &QPushButton::clicked, button, [&, button] {
        capture(
            showBottomSelectWidget(button, { new QLabel(QStringLiteral("ETH")) }, 0, QStringLiteral("网络")), &picked);
    });
    screen.root->push(page);
    ASSERT_EQ(veneer::EngineContext::current(), nullptr);

    button->click();
    testsupport::drainEvents();
    auto* sheet = screen.root->findChild<BottomSelectWidget*>(QStringLiteral("bottomSelect"));
    ASSERT_NE(sheet, nullptr) << "the sheet opens over the page's own engine";
    EXPECT_EQ(sheet->height(), BottomSelectWidget::sheetHeight(1, ScreenMetrics {}));
    EXPECT_FALSE(testsupport::screenshot(&screen.window, QStringLiteral("kit-bottom-select")).isNull());
    CustomPop::pop(sheet->findChild<QLabel*>(), QStringLiteral("ETH"));
    testsupport::drainEvents();
    EXPECT_EQ(picked, QVariant(QStringLiteral("ETH")));

    capture(DialogFactory::showSimpleTitleAlert(button), &confirmed);
    testsupport::drainEvents();
    ASSERT_NE(screen.root->findChild<QPushButton*>(QStringLiteral("alert.confirm")), nullptr);
    EXPECT_FALSE(testsupport::screenshot(&screen.window, QStringLiteral("kit-alert")).isNull());
    screen.root->findChild<QPushButton*>(QStringLiteral("alert.confirm"))->click();
    testsupport::drainEvents();
    EXPECT_EQ(confirmed, QVariant(true));

    // The engine's services answer for the widget, not for whatever is current.
    {
        veneer::EngineContext::Scope scope(screen.engine.context());
        EXPECT_EQ(&CTheme::of(button), &CTheme::defaultTheme());
        shell::ShellContext::languageService().syncLanguage(QStringLiteral("en"));
    }
    EXPECT_EQ(shell::S(button).loginSubmit(), QStringLiteral("Log in / Sign up"));
    EXPECT_EQ(shell::S().loginSubmit(), QStringLiteral("登录 / 注册")) << "outside engines: the default language";
    EXPECT_EQ(CTheme::defaultTheme().mainText(), CTheme::of(button).mainText());

    // A widget of no engine gets "dismissed" at once instead of a crash.
    QWidget stray;
    std::optional<QVariant> none;
    capture(showBottomSelectWidget(&stray, {}, -1, QStringLiteral("网络")), &none);
    ASSERT_TRUE(none.has_value());
    EXPECT_FALSE(none->isValid());
}

TEST(KitWidgets, ANavigatorThatGoesDismissesWhatIsAwaited)
{
    KitScreen screen;
    std::optional<QVariant> sheet;
    std::optional<QVariant> dialog;
    std::optional<QVariant> page;
    screen.root->push(new QWidget, [&](const QVariant& result) { page = result; });
    capture(showBottomSelectWidget(screen.root->home(), {}, -1, QStringLiteral("网络")), &sheet);
    capture(DialogFactory::showSimpleTitleAlert(screen.root->home()), &dialog);
    testsupport::drainEvents();
    ASSERT_EQ(screen.root->overlayCount(), 2);
    EXPECT_FALSE(sheet || dialog || page);

    delete screen.root;
    for (const auto* result : { &sheet, &dialog, &page }) {
        ASSERT_TRUE(result->has_value()) << "every await ends";
        EXPECT_FALSE((*result)->isValid()) << "as dismissed";
    }
}

TEST(KitWidgets, ToastsAreBriefAndPlain)
{
    testsupport::VirtualTime time;
    KitScreen screen;
    QPointer<Toast> toast = showToast(screen.root->home(), QStringLiteral("<b>peer</b>"), ToastKind::error);
    ASSERT_FALSE(toast.isNull());
    EXPECT_EQ(toast->parentWidget(), &screen.window);
    EXPECT_EQ(toast->findChild<QLabel*>(QStringLiteral("toastText"))->textFormat(), Qt::PlainText);
    EXPECT_TRUE(toast->styleSheet().contains(css(CTheme::defaultTheme().red())));
    QPointer<Toast> next = showToast(screen.root->home(), QStringLiteral("next"), ToastKind::success);
    testsupport::drainEvents();
    EXPECT_TRUE(toast.isNull()) << "one message at a time";
    toast = next;
    time.advance(Toast::kDefaultDurationMs);
    testsupport::drainEvents();
    EXPECT_TRUE(toast.isNull());

    auto* button = new QPushButton(&screen.window);
    EXPECT_FALSE(Progress::isShowing(button));
    Progress::show(button);
    Progress::show(button, QStringLiteral("…"));
    EXPECT_EQ(button->findChildren<ProgressHUD*>().size(), 1) << "one indicator per view";
    Progress::hide(button);
    EXPECT_FALSE(Progress::isShowing(button));
    EXPECT_EQ(showToast(nullptr, QStringLiteral("x")), nullptr);
}

TEST(KitWidgets, AppBarShowsItsWholeTitleCentredWhereItFits)
{
    struct Case {
        const char* title;
        int actions;
        bool centred;
    };
    for (const Case c : {
             Case { "Wallet Security", 0, true },
             Case { "ความปลอดภัยของกระเป๋าเงิน", 0, true },
             Case { "ความปลอดภัยของกระเป๋าเงิน", 1, true },
             // Too long to be centred: it takes what the actions leave of their side.
             Case { "ความปลอดภัยของกระเป๋าเงินของฉัน", 0, false },
         }) {
        KitScreen screen;
        auto* page = new QWidget;
        screen.root->push(page);
        AppBarOptions options;
        options.title = QString::fromUtf8(c.title);
        for (int i = 0; i < c.actions; ++i) {
            auto* action = new QPushButton(QStringLiteral("+"));
            action->setFixedSize(40, 40);
            options.actions.append(action);
        }
        auto* column = new QVBoxLayout(page);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(BaseUIUtils::makeAppbar(page, options));
        column->addStretch();
        QCoreApplication::processEvents();
        auto* title = page->findChild<QLabel*>(QStringLiteral("appBar.title"));
        ASSERT_TRUE(title);
        const QRect at = title->geometry();
        EXPECT_GE(at.width(), title->fontMetrics().horizontalAdvance(title->text())) << c.title;
        EXPECT_GE(at.left(), options.leadingWidth) << c.title;
        EXPECT_LE(at.right(), page->width() - 1 - 40 * c.actions) << c.title;
        if (c.centred)
            EXPECT_LE(std::abs(at.center().x() - page->width() / 2), 1) << c.title;
        if (!c.centred)
            testsupport::screenshot(page, QStringLiteral("kit-appbar-long-title"));
    }
}
