// The lookup from a source text to a catalogue's text: rows found exactly,
// arguments as each row receives them, the rows every language shares, and
// the catalogue classes and their loader.
#include "wallet/l10n/WalletL10n.h"

#include "wallet/core/WalletCoreError.h"
#include "wallet/l10n/AppLocalizationsDelegate.h"
#include "wallet/l10n/AppLocalizationsMessages.h"

#include <gtest/gtest.h>

namespace {

QString brandForTests()
{
    return QStringLiteral("Tolvana");
}

class WalletL10nTest : public ::testing::Test {
protected:
    void SetUp() override { WalletL10n::setBrandNameSource(&brandForTests); }
    void TearDown() override { WalletL10n::setBrandNameSource(nullptr); }

    AppLocalizationsEn en;
    AppLocalizationsZh zh;
};

struct Case {
    const char* what;
    QString source;
    QVariant args;
    QString english;
    QString chinese;
};

} // namespace

TEST_F(WalletL10nTest, RowsFoundExactlyWithTheirArguments)
{
    const QVariantList absentFirst { QVariant(), QStringLiteral("x") };
    const Case cases[] = {
        { "ascii row", QStringLiteral("loadingText"), {}, QStringLiteral("Loading..."), QStringLiteral("加載中…") },
        { "case matters", QStringLiteral("LoadingText"), {}, QStringLiteral("LoadingText"),
            QStringLiteral("LoadingText") },
        { "empty text has no row", QString(), {}, QString(), QString() },
        { "blanks on both sides", QStringLiteral(" 收款记录 "), {}, QStringLiteral("Payment Record"),
            QStringLiteral(" 收款记录 ") },
        { "the bare twin", QStringLiteral("收款记录"), {}, QStringLiteral("Payment Record"),
            QStringLiteral("收款记录") },
        { "trailing blank alone", QStringLiteral("收款记录 "), {}, QStringLiteral("收款记录 "),
            QStringLiteral("收款记录 ") },
        { "leading blank row", QStringLiteral(" 换为"), {}, QStringLiteral("Replace with"), QStringLiteral(" 换为") },
        { "no leading blank", QStringLiteral("换为"), {}, QStringLiteral("换为"), QStringLiteral("换为") },
        { "two arguments", QStringLiteral("链接应用名称:@\n连接钱包:@"),
            QStringList { QStringLiteral("A"), QStringLiteral("B") },
            QStringLiteral("Linked App Name:A\nConnected Wallet:B"), QStringLiteral("链接应用名称:A\n连接钱包:B") },
        { "one more line feed", QStringLiteral("链接应用名称:@\n连接钱包:@\n"), QStringList { QStringLiteral("A") },
            QStringLiteral("链接应用名称:@\n连接钱包:@\n"), QStringLiteral("链接应用名称:@\n连接钱包:@\n") },
        { "no arguments given", QStringLiteral("@个"), {}, QStringLiteral(" Indivual"), QStringLiteral("个") },
        { "single text", QStringLiteral("@个"), QStringLiteral("5"), QStringLiteral("5 Indivual"),
            QStringLiteral("5个") },
        { "list of one", QStringLiteral("@个"), QStringList { QStringLiteral("5") }, QStringLiteral("5 Indivual"),
            QStringLiteral("5个") },
        { "absent element", QStringLiteral("@个"), absentFirst, QStringLiteral(" Indivual"), QStringLiteral("个") },
        { "other value", QStringLiteral("@个"), 7, QStringLiteral("7 Indivual"), QStringLiteral("7个") },
        { "list with no at-sign", QStringLiteral("转账"), absentFirst, QStringLiteral("Withdraw"),
            QStringLiteral("转账") },
        { "brand first", QStringLiteral("@暂时无法转账到其他__brand_short__账号"), QStringLiteral("BTC"),
            QStringLiteral("BTCUnable to transfer to other Tolvana accounts temporarily"),
            QStringLiteral("BTC暂时无法转账到其他Tolvana账号") },
        { "brand alone", QStringLiteral("对方__brand_short__账号"),
            QStringList { QStringLiteral("x"), QStringLiteral("y") },
            QStringLiteral("The other party's Tolvana account"), QStringLiteral("对方Tolvana账号") },
        { "takes 0", QStringLiteral("5×24 小时大单净流入(@)"), QStringLiteral("9"),
            QStringLiteral("5×24h Large Net Inflow"), QStringLiteral("5×24小时大单净流入") },
        { "takes 6 of seven",
            QStringLiteral("@的24小时内转账数量上限为 @ @；达到 @ @ 后，需等待系统审核；当前已用 @ @"),
            QStringList { "a", "b", "c", "d", "e", "f", "g" },
            QStringLiteral("The transfer limit within 24 hours for a is a total of b c; once the total reaches d e, "
                           "system review is "
                           "required; currently used f"),
            QStringLiteral("a的24小时内转账数量上限累计为 b c；累计达到 d e 后，需等待系统审核；当前已用 f") },
        { "same: VIP", QStringLiteral("VIP"), QStringLiteral("x"), QStringLiteral("VIP"), QStringLiteral("VIP") },
        { "same: one blank", QStringLiteral("(部分币种或金额需要)"), {}, QStringLiteral(" "), QStringLiteral(" ") },
        { "same: differs from source", QStringLiteral("Network"), QStringList { QStringLiteral("x") },
            QStringLiteral("Network\n"), QStringLiteral("Network\n") },
        { "argument kept verbatim", QStringLiteral("@个"), QStringLiteral("@⟨1⟩\\"), QStringLiteral("@⟨1⟩\\ Indivual"),
            QStringLiteral("@⟨1⟩\\个") },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WalletL10n::translate(en, c.source, c.args), c.english) << c.what;
        EXPECT_EQ(WalletL10n::translate(zh, c.source, c.args), c.chinese) << c.what;
    }
}

TEST_F(WalletL10nTest, BrandNameEmptyUntilTheWalletSetsIt)
{
    WalletL10n::setBrandNameSource(nullptr);
    EXPECT_EQ(WalletL10n::_brandName(), QString());
    EXPECT_EQ(WalletL10n::translate(zh, QStringLiteral("对方__brand_short__账号")), QStringLiteral("对方账号"));
}

// Rows chosen for what an extraction or a normalising tool would break.
TEST_F(WalletL10nTest, TrapRowsKeptExactly)
{
    // CR LF and LF twins are two rows.
    EXPECT_EQ(WalletL10n::keyOf(u"@\n已复制"), 29);
    EXPECT_EQ(WalletL10n::keyOf(u"@\r\n已复制"), 4381);
    EXPECT_EQ(
        WalletL10n::translate(en, QStringLiteral("@\r\n已复制"), QStringLiteral("A")), QStringLiteral("A Copied"));
    EXPECT_TRUE(zh.msg04531().contains(QStringLiteral("的数据：\r\n\r\n・币安")));
    // A backslash and n are two characters in the source, and the row with real
    // line breaks is another row; both show line breaks.
    const QString funding = QStringLiteral(
        "多头持仓者和空头持仓者每隔@小时发生资金费用交割。资金费用每隔@小时实时波动；如果结算时资金费率为正，"
        "则由多头持仓者向空头持仓者支付费用，反之同理。\\n\\n资金费用结算时以仓位价值大小计算费用。");
    EXPECT_EQ(WalletL10n::keyOf(funding), 5401);
    EXPECT_EQ(WalletL10n::keyOf(QString(funding).replace(QStringLiteral("\\n"), QStringLiteral("\n"))), 5423);
    EXPECT_TRUE(zh.msg05401(QStringLiteral("8"), QStringLiteral("1")).contains(QStringLiteral("反之同理。\n\n资金")));
    // No-break spaces in the source, plain blanks in the Chinese text.
    EXPECT_EQ(WalletL10n::keyOf(u"手续费\u00a0=\u00a0手续费率\u00a0×\u00a0成交金额\u00a0=手续费\u00a0× "
                                u"(成交张数\u00a0×\u00a0合约乘数\u00a0×\u00a0成交价格)"),
        6003);
    EXPECT_EQ(WalletL10n::keyOf(u"手续费 = 手续费率 × 成交金额 = 手续费 × (成交张数 × 合约乘数 × 成交价格)"), 0);
    // Radical code points U+2EDA and U+2EDB, not the ideographs they look like.
    const QString radicals = QStringLiteral(
        "您即将离开平台并经由第三方外部链接跳转至新的浏览器窗口，通过此链接访问的平台为第三方支付买币平台，"
        "\u2eda面\u2edb险均由用户自行承担。");
    EXPECT_EQ(WalletL10n::keyOf(radicals), 2465);
    EXPECT_EQ(WalletL10n::keyOf(QString(radicals).replace(u'\u2eda', u'页').replace(u'\u2edb', u'风')), 0);
    EXPECT_TRUE(zh.msg02465().contains(u'\u2eda'));
    // U+4E1F kept beside U+4E22.
    EXPECT_TRUE(zh.msg05953().contains(u'\u4e1f'));
    // A literal "\$" in the source; a plain "$" in the texts.
    EXPECT_TRUE(en.msg05202(QStringLiteral("B")).startsWith(QStringLiteral("Transaction commission: $0.003/share")));
}

TEST_F(WalletL10nTest, CatalogueClasses)
{
    EXPECT_EQ(en.msg00001(), QStringLiteral("Loading..."));
    EXPECT_EQ(zh.msg00001(), QStringLiteral("加載中…"));
    // Empty texts leave their places empty; arguments may be reordered.
    EXPECT_EQ(en.msg00042(QString(), QString()), QStringLiteral("Unable to transfer to other  accounts temporarily"));
    EXPECT_EQ(en.msg00042(QStringLiteral("B"), QStringLiteral("A")),
        QStringLiteral("AUnable to transfer to other B accounts temporarily"));
    // Missing texts read as empty, extra ones are not used, unknown keys give nothing.
    const QStringView one[] = { u"A" };
    const QStringView three[] = { u"A", u"B", u"C" };
    EXPECT_EQ(en.message(42, one), QStringLiteral("Unable to transfer to other A accounts temporarily"));
    EXPECT_EQ(en.message(42, three), QStringLiteral("BUnable to transfer to other A accounts temporarily"));
    EXPECT_EQ(en.message(0), QString());
    EXPECT_EQ(en.message(6506), QString());
    // The separator of the source stays in the Vietnamese text.
    EXPECT_EQ(AppLocalizationsVi().msg03795(), QStringLiteral("Tổng số tiền丨Số kỳ"));
}

// Texts of the Japanese, Korean, Thai and Vietnamese tables, with their
// parameters where each language puts them.
TEST_F(WalletL10nTest, TextsOfTheOtherLanguages)
{
    const AppLocalizationsJa ja;
    const AppLocalizationsKo ko;
    const AppLocalizationsTh th;
    const AppLocalizationsVi vi;
    EXPECT_EQ(ja.msg00001(), QStringLiteral("読み込み中..."));
    EXPECT_EQ(ko.msg00001(), QStringLiteral("로딩중..."));
    EXPECT_EQ(th.msg00001(), QStringLiteral("กำลังโหลด..."));
    // An empty parameter leaves the fixed pieces joined with nothing between.
    EXPECT_EQ(ja.msg00010(QString()), QStringLiteral("（参考為替レート：）"));
    EXPECT_EQ(ko.msg00010(QStringLiteral("7.1")), QStringLiteral("(참고 환율:7.1)"));
    // The brand name first, the caller's value straight after it.
    EXPECT_EQ(ja.msg05245(QStringLiteral("Tolvana"), QStringLiteral("VIP")), QStringLiteral("TolvanaVIPユーザー"));
    // Where the source has a value before the brand, the value comes first.
    EXPECT_EQ(th.msg00042(QStringLiteral("Tolvana"), QStringLiteral("BTC")),
        QStringLiteral("BTCไม่สามารถโอนไปยังบัญชี Tolvana อื่นได้ชั่วคราว"));
    EXPECT_EQ(vi.msg00357(QStringLiteral("Tolvana"), QStringLiteral("ETH")),
        QStringLiteral("Bạn tạm thời không thể chuyển ETH đến tài khoản Tolvana khác"));
    // Texts that leave a parameter out, and one that ignores every value.
    EXPECT_EQ(ko.msg05708(QStringLiteral("5")), QStringLiteral("방금"));
    EXPECT_EQ(ja.msg05708(QStringLiteral("5")), QStringLiteral("5 分前"));
    EXPECT_EQ(ko.msg05653(QStringLiteral("3/12")), QStringLiteral("확인 중"));
    // End spaces and line feeds belong to the texts.
    EXPECT_EQ(ja.msg04325(), QStringLiteral("入金\n\n"));
    EXPECT_EQ(ko.msg05456(), QStringLiteral(" 네트워크 선택 "));
    // The rows every language shares.
    for (const AppLocalizations* table : std::initializer_list<const AppLocalizations*> { &ja, &ko, &th, &vi }) {
        EXPECT_EQ(table->msg05184(), QStringLiteral(" "));
        EXPECT_EQ(table->msg05569(), QStringLiteral("Network\n"));
        EXPECT_EQ(table->msg04189(), QStringLiteral("__brand_slogen__"));
    }
    // Rows of the payment and earn texts whose wording departs from the terms used elsewhere:
    // ASCII quotes around the slogan, the third party as "3者"/"3자", the release as
    // "解放"/"통과", the appeal as "이의 제기".
    EXPECT_EQ(ja.msg05339(), QStringLiteral("\"定期的に積み立てて、コストを分散\""));
    EXPECT_EQ(ko.msg05339(), QStringLiteral("\"스마트 DCA: 코인 자동 매수로 비용은 DOWN!\""));
    EXPECT_EQ(
        ja.msg06122(), QStringLiteral("3者が支払いを完了しました。速やかに入金を確認し、15分以内に解放してください"));
    EXPECT_EQ(
        ko.msg06122(), QStringLiteral("3자가 결제를 완료했습니다. 빨리 수금을 확인하고 15분 내에 통과를 완료하세요"));
    EXPECT_EQ(ja.msg03256(), QStringLiteral("銀行カードなどの3者決済で暗号通貨を売却"));
    EXPECT_EQ(ko.msg03256(), QStringLiteral("은행 카드 등 3자 결제로 암호화폐 판매"));
    EXPECT_EQ(ko.msg01100(),
        QStringLiteral("이의 제기 후 공식 고객 서비스가 개입합니다. 이의 제기 기능은 신중하게 사용해 주세요. 허위 이의 "
                       "제기 시 계정이 동결될 수 있습니다"));
    // Through the lookup: the source text finds the row, the brand word shows as the product's.
    EXPECT_EQ(WalletL10n::translate(ja, QStringLiteral("@的钱包"), QStringLiteral("Selvane 1")),
        QStringLiteral("Selvane 1のウォレット"));
    EXPECT_EQ(
        WalletL10n::translate(ko, QStringLiteral("@暂时无法转账到其他__brand_short__账号"), QStringLiteral("BTC")),
        QStringLiteral("BTC 다른 Tolvana 계정으로 일시적으로 이체할 수 없습니다"));
}

// Toasts the handlers show after a failed set-up or a transfer whose record
// was not kept: each has a row, so no language shows the Chinese text.
TEST_F(WalletL10nTest, HandlerToastsHaveTheirRowsInEveryLanguage)
{
    const AppLocalizationsJa ja;
    const AppLocalizationsKo ko;
    const AppLocalizationsTh th;
    const AppLocalizationsVi vi;
    struct Case {
        QString source;
        std::vector<std::pair<const AppLocalizations*, QString>> texts;
    };
    const Case cases[] = {
        { QStringLiteral("钱包创建失败"),
            { { &en, QStringLiteral("Wallet Creation Failed") }, { &zh, QStringLiteral("钱包创建失败") },
                { &ja, QStringLiteral("ウォレットの作成に失敗しました") }, { &ko, QStringLiteral("지갑 생성 실패") },
                { &th, QStringLiteral("สร้างกระเป๋าเงินล้มเหลว") }, { &vi, QStringLiteral("Tạo ví thất bại") } } },
        { QStringLiteral("转账已发送，交易记录保存失败"),
            { { &en, QStringLiteral("Transfer sent, but the transaction record could not be saved") },
                { &zh, QStringLiteral("转账已发送，交易记录保存失败") },
                { &ja, QStringLiteral("送金は送信されましたが、取引履歴の保存に失敗しました") },
                { &ko, QStringLiteral("이체가 전송되었으나 거래 기록 저장에 실패했습니다") },
                { &th, QStringLiteral("ส่งการโอนแล้ว แต่บันทึกประวัติธุรกรรมล้มเหลว") },
                { &vi, QStringLiteral("Đã gửi chuyển khoản, nhưng lưu lịch sử giao dịch thất bại") } } },
    };
    for (const Case& c : cases) {
        EXPECT_NE(WalletL10n::keyOf(c.source), 0) << c.source.toStdString();
        for (const auto& [table, text] : c.texts)
            EXPECT_EQ(WalletL10n::translate(*table, c.source), text) << c.source.toStdString();
    }
}

TEST_F(WalletL10nTest, ArgumentHelpers)
{
    const QStringList two { QStringLiteral("a"), QStringLiteral("b") };
    EXPECT_EQ(WalletL10n::_arg(two, 1), QStringLiteral("b"));
    EXPECT_EQ(WalletL10n::_arg(two, 2), QString());
    EXPECT_EQ(WalletL10n::_arg({}, 0), QString());
    EXPECT_EQ(WalletL10n::argumentList({}), QStringList());
    EXPECT_EQ(WalletL10n::argumentList(QVariantList { QVariant(), 3, true, QStringLiteral("s") }),
        (QStringList { QString(), QStringLiteral("3"), QStringLiteral("true"), QStringLiteral("s") }));
    EXPECT_EQ(WalletL10n::argumentList(QStringLiteral("one")), QStringList { QStringLiteral("one") });
}

TEST_F(WalletL10nTest, LoaderAndRegistry)
{
    wallet_l10n::detail::AppLocalizationsDelegate delegate;
    EXPECT_TRUE(delegate.isSupported(Locale::parse(QStringLiteral("vi_VN"))));
    EXPECT_TRUE(delegate.isSupported(Locale::parse(QStringLiteral("zh_HK"))));
    EXPECT_FALSE(delegate.isSupported(Locale::parse(QStringLiteral("fr"))));
    EXPECT_FALSE(delegate.shouldReload(wallet_l10n::detail::AppLocalizationsDelegate()));
    QFuture<std::shared_ptr<AppLocalizations>> loaded = delegate.load(Locale::parse(QStringLiteral("zh_TW")));
    ASSERT_TRUE(loaded.isFinished());
    EXPECT_EQ(loaded.result()->msg00002(), QStringLiteral("无更多数据"));

    auto ours = std::make_shared<const wallet_l10n::detail::AppLocalizationsDelegate>();
    LocalizationsRegistry registry({ ours }, WalletL10n::supportedLocales());
    EXPECT_EQ(registry.of<AppLocalizations>(), nullptr);
    registry.setLocale(Locale::parse(QStringLiteral("zh_CN")));
    EXPECT_EQ(registry.locale(), Locale::parse(QStringLiteral("zh")));
    ASSERT_NE(registry.of<AppLocalizations>(), nullptr);
    EXPECT_EQ(registry.of<AppLocalizations>()->msg00002(), QStringLiteral("无更多数据"));
    registry.setLocale(Locale::parse(QStringLiteral("fr_FR")));
    EXPECT_EQ(registry.locale(), Locale::parse(QStringLiteral("en")));
    const std::shared_ptr<AppLocalizations> english = registry.of<AppLocalizations>();
    EXPECT_EQ(english->msg00002(), QStringLiteral("No More Data"));
    // The same loader handed over again keeps what it loaded.
    registry.setDelegates({ std::make_shared<const wallet_l10n::detail::AppLocalizationsDelegate>() });
    EXPECT_EQ(registry.of<AppLocalizations>(), english);
}
