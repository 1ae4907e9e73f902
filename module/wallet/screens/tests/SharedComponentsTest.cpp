// The shared wallet views and input rules: what the filters let through, the
// QR address rule, the text field's eye and strength, the empty and error
// views, the identicon address, the tab underline and the carousel markers.
#include "ScreensFixture.h"
#include "camera/ScanCameraDialog.h"
#include "companions/Avatar.h"
#include "kit/CustomPop.h"
#include "kit/KitWidgets.h"
#include "os/Config.h"
#include "wallet/formatters/InputFormat.h"
#include "wallet/screens/PasswordStepPage.h"
#include "wallet/screens/PinEntry.h"
#include "wallet/screens/SettingPageItems.h"
#include "wallet/screens/TranInfoPage.h"
#include "wallet/screenutils/Utils.h"
#include "wallet/screenutils/WalletText.h"
#include "wallet/widgets/AvatarView.h"
#include "wallet/widgets/CustomStockDotSwiperPaginationBuilder.h"
#include "wallet/widgets/EmptyView.h"
#include "wallet/widgets/Input.h"
#include "wallet/widgets/KeyboardDissmissable.h"
#include "wallet/widgets/LoadingWidget.h"
#include "wallet/widgets/OffsetUnderlineTabIndicator.h"
#include "wallet/widgets/WrapperImage.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace screenstest;

namespace {

// Types `typed` at the end of `start` through the formatters; what the field holds then.
QString typeInto(const TextInputFormatters& formatters, const QString& start, const QString& typed)
{
    QLineEdit field;
    field.setText(start);
    attachFormatters(&field, formatters);
    field.setCursorPosition(int(field.text().size()));
    // Key by key, as a keyboard (or an input method, for the ideographs) delivers them.
    for (const QChar ch : typed) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(&field, &press);
    }
    return field.text();
}

} // namespace

TEST(InputFormats, LetOnlyTheirCharactersThrough)
{
    struct Case {
        const char* name;
        TextInputFormatters formatters;
        QString typed;
        QString kept;
    };
    const QList<Case> cases {
        { "pwd keeps letters, digits and its symbols", { InputFormat::pwd() }, QStringLiteral("aZ9$@!%*?&"),
            QStringLiteral("aZ9$@!%*?&") },
        { "pwd drops accents, blanks and hashes", { InputFormat::pwd() }, QStringLiteral("é a#b"),
            QStringLiteral("ab") },
        { "textAndDigits drops blanks and punctuation", { InputFormat::textAndDigits() }, QStringLiteral("a 中,文.1"),
            QStringLiteral("a中文1") },
        { "content keeps blanks, brackets and commas", { InputFormat::content() }, QStringLiteral("[a, b]#"),
            QStringLiteral("[a, b]") },
        { "password fields stop at 20", InputFormat::password(), QStringLiteral("abcdefghij0123456789xyz"),
            QStringLiteral("abcdefghij0123456789") },
    };
    for (const Case& c : cases)
        EXPECT_EQ(typeInto(c.formatters, QString(), c.typed), c.kept) << c.name;
}

TEST(InputFormats, AmountsRefuseWholeEditsButNeverADeletion)
{
    const auto amount = InputFormat::frDigits();
    for (const char* ok : { "", "0", "12.5", "1.12345678", "0.", "12." })
        EXPECT_TRUE(amount->isValid(QString::fromLatin1(ok))) << ok;
    for (const char* bad : { "01", "1.123456789", ".", "-1", "1e5", "1.2.3" })
        EXPECT_FALSE(amount->isValid(QString::fromLatin1(bad))) << bad;
    EXPECT_TRUE(amount->isValid(QString(100, QLatin1Char('9'))));
    EXPECT_FALSE(amount->isValid(QString(101, QLatin1Char('9'))));

    EXPECT_EQ(typeInto({ amount }, QStringLiteral("0"), QStringLiteral("1")), QStringLiteral("0"))
        << "a leading zero before a digit";
    EXPECT_EQ(typeInto({ amount }, QStringLiteral("1.12345678"), QStringLiteral("9")), QStringLiteral("1.12345678"))
        << "a ninth decimal";
    // A deletion passes even from a text the rule would refuse.
    const TextEditValue kept = amount->formatEditUpdate({ QStringLiteral("01x"), 3 }, { QStringLiteral("1x"), 2 });
    EXPECT_EQ(kept.text, QStringLiteral("1x"));
    // A pattern that does not compile lets only deletions and the empty text through.
    const auto broken = RegExInputFormatter::withRegex(QStringLiteral("(["));
    EXPECT_EQ(
        broken->formatEditUpdate({ QStringLiteral("ab"), 2 }, { QStringLiteral("abc"), 3 }).text, QStringLiteral("ab"));
    EXPECT_EQ(
        broken->formatEditUpdate({ QStringLiteral("ab"), 2 }, { QStringLiteral("a"), 1 }).text, QStringLiteral("a"));
}

TEST(WalletUtils, ReadsTheAddressOutOfAScannedText)
{
    EXPECT_EQ(Utils::formatQrcodeAddress(QStringLiteral("ethereum:0xab12?value=1")), QStringLiteral("0xab12"));
    EXPECT_EQ(Utils::formatQrcodeAddress(QStringLiteral("ethereum:0xab12")), QStringLiteral("0xab12"));
    EXPECT_EQ(Utils::formatQrcodeAddress(QStringLiteral("0xab12")), QStringLiteral("0xab12"));
    EXPECT_EQ(Utils::formatQrcodeAddress(QStringLiteral("tron:TX?x")), QStringLiteral("tron:TX?x"));
}

TEST_F(ScreensTest, LinksOpenOnlyForWebMailAndTelephoneAndFailuresShowTheCallersText)
{
    QStringList opened;
    Utils::setUrlLauncher([&](const QString& url) {
        opened << url;
        return !url.contains(QLatin1String("refused"));
    });
    Utils::launchURL(home, QStringLiteral("https://example.org/a"));
    Utils::launchURL(home, QStringLiteral("file:///bin/sh"), QStringLiteral("打不开"));
    EXPECT_EQ(opened, QStringList { QStringLiteral("https://example.org/a") });
    auto* toast = window.findChild<QWidget*>(QStringLiteral("toast"));
    ASSERT_TRUE(toast);
    EXPECT_TRUE(toast->findChildren<QLabel*>().size() > 0);
    bool shown = false;
    for (QLabel* label : toast->findChildren<QLabel*>())
        shown = shown || label->text() == QStringLiteral("打不开");
    EXPECT_TRUE(shown);
    Utils::launchURL(home, QStringLiteral("https://refused.example.org"));
    EXPECT_EQ(opened.size(), 2);
    Utils::setUrlLauncher(nullptr);
}

TEST_F(ScreensTest, InputShowsTheEyeOrTheStrengthAsAsked)
{
    // Hidden with no level: obscured, with an eye that shows the text and reports it.
    QList<bool> reported;
    Input::Options hiddenOptions;
    hiddenOptions.isHide = true;
    hiddenOptions.hintText = QStringLiteral("密码");
    hiddenOptions.inputFormatters = InputFormat::password();
    hiddenOptions.hideChanged = [&](bool h) { reported << h; };
    Input hidden(hiddenOptions);
    auto* eye = hidden.findChild<IconSwitch*>(QStringLiteral("input.eye"));
    ASSERT_TRUE(eye);
    EXPECT_EQ(hidden.field()->echoMode(), QLineEdit::Password);
    eye->click();
    EXPECT_EQ(hidden.field()->echoMode(), QLineEdit::Normal);
    eye->click();
    EXPECT_EQ(hidden.field()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(reported, (QList<bool> { false, true }));

    // Not hidden and no level: no eye, never obscured.
    Input plain(Input::Options {});
    EXPECT_FALSE(plain.findChild<IconSwitch*>(QStringLiteral("input.eye")));
    EXPECT_EQ(plain.field()->echoMode(), QLineEdit::Normal);

    // With a level: the owner hides, no eye; 0 shows no label, 1 to 3 their words.
    Input::Options levelled;
    levelled.isHide = true;
    levelled.level = 0;
    Input strong(levelled);
    EXPECT_FALSE(strong.findChild<IconSwitch*>(QStringLiteral("input.eye")));
    auto* label = strong.findChild<QLabel*>(QStringLiteral("input.strength"));
    EXPECT_TRUE(label->isHidden());
    const QStringList words { QStringLiteral("弱"), QStringLiteral("一般"), QStringLiteral("强") };
    for (int level = 1; level <= 3; ++level) {
        strong.setLevel(level);
        EXPECT_FALSE(label->isHidden());
        EXPECT_EQ(label->text(), words[level - 1]);
        EXPECT_EQ(strong.findChild<QLabel*>(QStringLiteral("input.strengthImage"))->property("assetPath").toString(),
            QStringLiteral("assets/img/ic_pwd_level_%1.png").arg(level));
    }
    EXPECT_EQ(strong.field()->echoMode(), QLineEdit::Password);
    strong.setHide(false);
    EXPECT_EQ(strong.field()->echoMode(), QLineEdit::Normal);
}

TEST_F(ScreensTest, TheLoadingRingTurnsWhileShown)
{
    auto* loading = in([&] { return new LoadingWidget(); });
    root->push(loading);
    auto* ring = loading->findChild<ProgressRing*>();
    ASSERT_TRUE(ring);
    const int start = ring->angle();
    EXPECT_TRUE(testsupport::runUntil([&] { return ring->angle() != start; }, 2000));
}

TEST_F(ScreensTest, EmptyAndErrorViewsNeedNoNetwork)
{
    language(AppLanguage::en);
    auto* empty = new EmptyView(std::nullopt, std::nullopt, nullptr, home);
    EXPECT_EQ(empty->imageView()->size(), QSize(128, 128));
    EXPECT_EQ(empty->findChild<QLabel*>(QStringLiteral("wallet.empty.text"))->text(), QStringLiteral("No content yet"));

    const int before = in([] { return companions::AvatarCache::of(nullptr).downloadsStarted(); });
    auto* none = new WrapperImage(QString(), std::nullopt, std::nullopt, Qt::KeepAspectRatio, Qt::AlignCenter, home);
    EXPECT_EQ(none->shown(), WrapperImage::Shown::Error);
    EXPECT_EQ(none->size(), QSize(30, 30));
    EXPECT_TRUE(none->findChild<QWidget*>(QStringLiteral("wrapperImage.error")));
    EXPECT_EQ(in([] { return companions::AvatarCache::of(nullptr).downloadsStarted(); }), before);
}

TEST(AvatarViews, AskTheIdenticonServiceWithoutTheHexPrefix)
{
    Config::instance().set(QStringLiteral("wallet.identiconBaseUrl"), QStringLiteral("https://id.example"));
    EXPECT_EQ(
        AvatarView::identiconUrl(QStringLiteral("0xAb12")), QStringLiteral("https://id.example/avatar/Ab12?d=retro"));
    EXPECT_EQ(
        AvatarView::identiconUrl(QStringLiteral("TAb12")), QStringLiteral("https://id.example/avatar/TAb12?d=retro"));
}

TEST(TabIndicators, UnderlineIsMovedByTheOffsetAndDrawnInsideItsStrip)
{
    const OffsetUnderlineTabIndicator coin(
        QPointF(0, -8), BorderSide { QColor(0x09, 0x78, 0xFE), 4 }, QMarginsF(10, 0, 20, 0));
    const QRectF tab(0, 0, 100, 40);
    EXPECT_EQ(coin.indicatorRect(tab), QRectF(10, 40 - 4 - 8, 70, 4));
    const auto [from, to] = coin.line(tab);
    EXPECT_EQ(from, QPointF(12, 30));
    EXPECT_EQ(to, QPointF(78, 30));
    // Right to left, the start inset is on the right.
    const OffsetUnderlineTabIndicator rtl(QPointF(), BorderSide { Qt::black, 2 }, QMarginsF(10, 0, 20, 0), true);
    EXPECT_EQ(rtl.indicatorRect(tab).left(), 20);
    const auto half = OffsetUnderlineTabIndicator::lerp(
        coin, OffsetUnderlineTabIndicator(QPointF(5, 5), BorderSide { QColor(0x09, 0x78, 0xFE), 2 }), 0.5);
    EXPECT_EQ(half.offset(), QPointF());
    EXPECT_DOUBLE_EQ(half.borderSide().width, 3);
    EXPECT_DOUBLE_EQ(half.insets().left(), 5);
}

TEST(CarouselMarkers, OneBarPerPageEvenPastTwenty)
{
    const CustomStockDotSwiperPaginationBuilder builder;
    std::unique_ptr<QWidget> row(builder.build(21, 3));
    for (int i = 0; i < 21; ++i)
        ASSERT_TRUE(row->findChild<kit::DecoratedBox*>(QStringLiteral("pagination_%1").arg(i))) << i;
    const auto* shown = row->findChild<kit::DecoratedBox*>(QStringLiteral("pagination_3"));
    const auto* other = row->findChild<kit::DecoratedBox*>(QStringLiteral("pagination_4"));
    EXPECT_EQ(shown->decoration()->fill, QColor(0x20, 0x1F, 0x22));
    EXPECT_EQ(other->decoration()->fill, builder.color());
    EXPECT_EQ(shown->size(), QSize(10, 2));
}

TEST_F(ScreensTest, SettingItemsAreFiveInTheirOrderAndTranslated)
{
    language(AppLanguage::en);
    const QList<SettingPageItem>& items = SettingPageItems::items();
    const QStringList english { QStringLiteral("Wallet Security"), QStringLiteral("Address Management"),
        QStringLiteral("Preferences"), QStringLiteral("Node Settings"), QStringLiteral("Help Center") };
    const QStringList icons { QStringLiteral("setting_wallet"), QStringLiteral("setting_address"),
        QStringLiteral("setting_preference"), QStringLiteral("setting_rpc"), QStringLiteral("setting_help_center") };
    ASSERT_EQ(items.size(), 5);
    for (int i = 0; i < items.size(); ++i) {
        EXPECT_EQ(i18nIn(home, items[i].title).trimmed(), english[i]) << i;
        EXPECT_EQ(items[i].icon, icons[i]) << i;
    }
    EXPECT_EQ(items[SettingPageItems::helpCenter].title, QStringLiteral("帮助中心"));
}

TEST_F(ScreensTest, TapsOutsideAFieldHideTheKeyboard)
{
    auto* page = new QWidget;
    auto* field = new QLineEdit(page);
    field->setGeometry(0, 0, 200, 40);
    auto* blank = new QWidget(page);
    blank->setGeometry(0, 100, 200, 200);
    auto* dismissable = new KeyboardDissmissable(page);
    root->push(dismissable);
    field->setFocus();
    ASSERT_TRUE(testsupport::runUntil([&] { return field->hasFocus(); }));
    QTest::mouseClick(field, Qt::LeftButton);
    EXPECT_TRUE(field->hasFocus()) << "a tap on the field keeps it";
    QTest::mouseClick(blank, Qt::LeftButton);
    EXPECT_FALSE(field->hasFocus());

    // A multi-line box (the import's mnemonic) takes the focus from a tap, as a line field does.
    auto* box = new QPlainTextEdit(page);
    box->setGeometry(0, 320, 200, 120);
    box->show();
    QTest::mouseClick(box->viewport(), Qt::LeftButton);
    EXPECT_TRUE(box->hasFocus()) << "a tap into the box focuses it";
    QTest::mouseClick(blank, Qt::LeftButton);
    EXPECT_FALSE(box->hasFocus());
}

TEST_F(ScreensTest, ScanningGivesTheCodeOrNothing)
{
    const auto scan = [&](const std::function<void()>& answer) {
        std::optional<QString> got;
        capture(Utils::scanQRCode(home), &got);
        answer();
        EXPECT_TRUE(testsupport::runUntil([&] { return got.has_value(); }));
        settle();
        return got.value_or(QStringLiteral("<none>"));
    };
    const auto scanner = [&] { return qobject_cast<kit::RScanCameraDialog*>(root->top()); };
    EXPECT_EQ(scan([&] {
        ASSERT_TRUE(scanner());
        kit::CustomPop::pop(scanner(), QStringLiteral("ethereum:0xab12?value=1"));
    }),
        QStringLiteral("ethereum:0xab12?value=1"));
    EXPECT_EQ(scan([&] { kit::CustomPop::pop(scanner(), QStringLiteral("Cancel")); }), QString());
    EXPECT_EQ(scan([&] { root->pop(); }), QString()) << "back without a code";

    Config::instance().set(QStringLiteral("media.cameraAccess"), false);
    EXPECT_EQ(scan([] { }), QString());
    EXPECT_EQ(root->depth(), 1) << "no scanner without the camera";
    Config::instance().set(QStringLiteral("media.cameraAccess"), true);
}

TEST_F(ScreensTest, PasswordStepWithdrawsItsReportWhenADigitIsDeletedWithinHalfASecond)
{
    testsupport::VirtualTime time;
    QStringList reports;
    auto* page = in(
        [&] { return new PasswordStepPage(PasswordStepPage::Kind::input, [&](const QString& d) { reports << d; }); });
    root->push(page);
    const auto tapKey
        = [&](const QString& name) { QTest::mouseClick(page->findChild<QWidget*>(name), Qt::LeftButton); };
    const auto dots = [&] {
        int n = 0;
        for (int i = 0; i < PinEntry::kLength; ++i)
            n += page->findChild<QLabel*>(QStringLiteral("pinView.cell%1").arg(i))->text() == QStringLiteral("●") ? 1
                                                                                                                  : 0;
        return n;
    };
    for (const char* d : { "1", "2", "3", "4", "5", "6", "7" })
        tapKey(QStringLiteral("keypad.key") + QLatin1String(d));
    EXPECT_EQ(dots(), 6) << "a seventh digit changes nothing";
    time.advance(300);
    tapKey(QStringLiteral("keypad.delete"));
    EXPECT_EQ(dots(), 5);
    time.advance(1000);
    EXPECT_TRUE(reports.isEmpty()) << "five digits are never handed on";
    tapKey(QStringLiteral("keypad.key0"));
    time.advance(499);
    EXPECT_TRUE(reports.isEmpty());
    time.advance(1);
    EXPECT_EQ(reports, QStringList { QStringLiteral("123450") });
}

TEST_F(ScreensTest, TransactionDetailShowsAStoredTransactionAndOpensTheExplorer)
{
    TranBean tran;
    tran.direction = true;
    tran.status = TransactionStatus::failed;
    tran.amount = TranBean::BigInt("1500000000000000000");
    tran.contract = QStringLiteral("0x") + QString(40, QLatin1Char('b'));
    tran.txId = QStringLiteral("0xfeed");
    tran.blockNum = QStringLiteral("-1");
    tran.blockscan = QStringLiteral("https://scan.test/");
    tran.from = QStringLiteral("0xfrom");
    tran.to = QStringLiteral("0xto");
    QStringList opened;
    bool browserOpens = true;
    TranInfoPage::Ports ports;
    ports.openUrl = [&](const QString& url) {
        opened << url;
        return browserOpens;
    };
    auto* page = in([&] { return new TranInfoPage(std::nullopt, std::make_shared<TranBean>(tran), nullptr, ports); });
    root->push(page);
    EXPECT_FALSE(page->following()) << "a failed transaction is not followed";
    // The token symbol is looked up after the page is drawn: the contract, shortened.
    ASSERT_TRUE(testsupport::runUntil([&] {
        auto* amount = page->findChild<QLabel*>(QStringLiteral("tranInfo.amount"));
        return amount && amount->text() == QStringLiteral("+ 1.50 0xbb...bb");
    }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(page->findChild<QWidget*>(QStringLiteral("tranInfo.status"))->property("image").toString(),
        QStringLiteral("assets/img/ic_tran_fail.png"));
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("tranInfo.row0.value"))->text(), QStringLiteral("--"))
        << "block -1";
    QTest::mouseClick(page->findChild<QWidget*>(QStringLiteral("tranInfo.amount.tap")), Qt::LeftButton);
    EXPECT_EQ(toast(), tran.contract) << "the full symbol on a tap";
    QTest::mouseClick(page->findChild<QWidget*>(QStringLiteral("tranInfo.subtitle.tap")), Qt::LeftButton);
    int snacks = 0;
    for (Toast* t : page->window()->findChildren<Toast*>())
        snacks += t->isShowing() && t->property("walletSnack").toBool();
    EXPECT_EQ(snacks, 1) << "a second tap replaces the snack bar";
    page->findChild<QPushButton*>(QStringLiteral("tranInfo.explorer"))->click();
    EXPECT_EQ(opened, QStringList { QStringLiteral("https://scan.test/tx/0xfeed") });
    const auto toastsShown = [&] {
        QStringList shown;
        for (Toast* t : page->window()->findChildren<Toast*>())
            if (t->isShowing())
                shown << t->text();
        return shown;
    };
    const QString cannotOpen = QStringLiteral("无法打开区块链浏览器，可复制交易ID后在浏览器中查看");
    EXPECT_FALSE(toastsShown().contains(cannotOpen)) << "nothing to say when the browser opened";
    // No browser opens: the person is told so, and how to look the transaction up.
    browserOpens = false;
    page->findChild<QPushButton*>(QStringLiteral("tranInfo.explorer"))->click();
    EXPECT_TRUE(toastsShown().contains(cannotOpen)) << toastsShown().join(" | ").toStdString();
}
