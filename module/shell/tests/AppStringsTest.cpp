#include "shell/AppStrings.h"

#include "shell/Catalogue.h"
#include "shell/LanguageService.h"
#include "shell/ShellContext.h"
#include "veneer/Engine.h"
#include "veneer/EngineContext.h"

#include <gtest/gtest.h>

using shell::S;

namespace {

struct InEngine {
    veneer::Engine engine { QStringLiteral("strings") };
    veneer::EngineContext::Scope scope { engine.context() };
    void use(const char* code) { shell::ShellContext::languageService().syncLanguage(QString::fromLatin1(code)); }
};

} // namespace

TEST(AppStrings, HasEveryEntryInEveryLanguage)
{
    InEngine e;
    const QStringList keys = shell::AppStrings::keys();
    // The finance, card, KYC, meeting and mine texts (343, and monthNames: 344
    // properties), the shell's own launch, login and KYC page texts (53) and
    // the companion pages' texts (96 in four languages, 20 in fewer), the
    // finance pages' (35), the mine pages' (33), the mall home's (9) and the
    // global remittance's (44, 28, and 30 + 33 for its records and document
    // kinds) and the address list's and address form's (16, 30 and 7); then
    // the shop's (171), the finance payment and account pages' (63), the voice
    // room's (38, with its gifts), the cloud tab's (21), the identity web
    // page's (12), three single ones (the moments date, the image picker's
    // title, the label colon), and the wallet's eleven that read the same in
    // every language.
    EXPECT_EQ(
        keys.size(), 343 + 53 + 116 + 36 + 33 + 9 + 44 + 28 + 30 + 33 + 16 + 30 + 7 + 171 + 63 + 38 + 21 + 12 + 3 + 11);
    // Entries whose English text is deliberately empty.
    const QStringList emptyInEnglish { "feeNoticeText2", "times", "year" };
    for (const char* code : { "zh", "en", "ja", "ko" }) {
        e.use(code);
        for (const QString& key : keys) {
            const QString text = S().text(key);
            if (QLatin1String(code) != QLatin1String("zh") && key == QLatin1String("year")) {
                EXPECT_TRUE(text.isEmpty()) << code << " " << key.toStdString();
            } else if (!(QLatin1String(code) == QLatin1String("en") && emptyInEnglish.contains(key))) {
                EXPECT_FALSE(text.isEmpty()) << code << " " << key.toStdString();
            }
        }
    }
    EXPECT_TRUE(S().text(QStringLiteral("noSuchKey")).isEmpty());
}

// The hash tables made with the generated tables find every entry of the whole
// catalogue by its key and by its source text, and nothing else.
TEST(AppStrings, TheCatalogueFindsEveryEntryByItsKeyAndSource)
{
    namespace catalogue = shell::catalogue;
    ASSERT_GT(catalogue::count(), 1000);
    int sources = 0;
    for (int entry = 0; entry < catalogue::count(); ++entry) {
        EXPECT_EQ(catalogue::find(catalogue::key(entry)), entry) << catalogue::key(entry).toString().toStdString();
        if (!catalogue::source(entry).isEmpty()) {
            ++sources;
            EXPECT_EQ(catalogue::findSource(catalogue::source(entry)), entry)
                << catalogue::source(entry).toString().toStdString();
        }
    }
    EXPECT_GT(sources, 0);
    for (const QString& missing : { QString(), QStringLiteral("noSuchKey"), QStringLiteral("cancel "),
             catalogue::key(0).toString() + QLatin1Char('x') })
        EXPECT_EQ(catalogue::find(missing), -1) << missing.toStdString();
    EXPECT_EQ(catalogue::findSource(QStringLiteral("不在目录里的原文")), -1);
    EXPECT_EQ(catalogue::findSource(catalogue::key(0)), -1) << "a key is not a source text";
}

TEST(AppStrings, ChoosesByLanguageAtEachRead)
{
    InEngine e;
    struct Case {
        const char* language;
        std::function<QString()> read;
        QString expected;
    };
    const QList<Case> cases {
        { "ja", [] { return S().cancel(); }, QStringLiteral("キャンセル") },
        { "ko", [] { return S().cancel(); }, QStringLiteral("취소") },
        { "zh", [] { return S().cancel(); }, QStringLiteral("取消") },
        { "ja", [] { return S().deleteMeeting(); }, QStringLiteral("Delete Meeting") },
        { "ko", [] { return S().delete_(); }, QStringLiteral("Delete") },
        { "en", [] { return S().year(); }, QString() },
        { "zh", [] { return S().year(); }, QStringLiteral("年") },
        { "en", [] { return S().feeNoticeText2(); }, QString() }, // empty in English on purpose
        { "en", [] { return S().times(); }, QString() },
        { "en", [] { return S().feeNoticeText1(); }, QStringLiteral("After free quota, each verification costs ") },
        { "ja", [] { return S().times(); }, QStringLiteral(" 回") },
        { "ko", [] { return S().financeCenter(); }, QStringLiteral("Tolvana") },
        { "en", [] { return S().continueSessionDesc1(); },
            QStringLiteral("You have created a request but not yet started.\nTap the button below to continue.") },
        { "ko", [] { return S().nParticipants(3); }, QStringLiteral("3") },
        { "zh", [] { return S().nParticipants(3); }, QStringLiteral("3人") },
        { "en", [] { return S().countdownHoursMinutes(2, 5); }, QStringLiteral("In 2h 5m") },
        { "zh", [] { return S().countdownHoursMinutes(2, 5); }, QStringLiteral("2小时5分钟后") },
        { "en", [] { return S().formatDurationHours(1); }, QStringLiteral("1 hours") },
        { "en", [] { return S().elapsedMinutes(12); }, QStringLiteral("12min elapsed") },
        { "en", [] { return S().monthLabel(1); }, QStringLiteral("Jan") },
        { "zh", [] { return S().monthLabel(1); }, QStringLiteral("1月") },
        { "en", [] { return S().monthLabel(12); }, QStringLiteral("Dec") },
        { "ja", [] { return S().monthLabel(12); }, QStringLiteral("12月") },
        { "ko", [] { return S().monthLabel(12); }, QStringLiteral("12월") },
        { "en", [] { return S().dayLabel(7); }, QStringLiteral("7") },
        { "en", [] { return S().yearSuffix(2025); }, QStringLiteral("2025") },
        { "ko", [] { return S().yearSuffix(2025); }, QStringLiteral("2025년") },
        { "zh", [] { return S().deleteMeetingConfirm(QStringLiteral("Weekly")); },
            QStringLiteral("确定要删除「Weekly」吗？") },
        { "en", [] { return S().deleteMeetingConfirm(QStringLiteral("{0}")); },
            QStringLiteral("Are you sure you want to delete \"{0}\"?") },
        { "ja", [] { return S().submitFailedWithError(QStringLiteral("x")); }, QStringLiteral("送信失敗: x") },
        { "ja", [] { return S().totalRecords(4); }, QStringLiteral("4 records") },
        { "en", [] { return S().userFallbackName(QVariant(qlonglong(42))); }, QStringLiteral("User 42") },
        { "ko", [] { return S().kycFreeLabel(2); }, QStringLiteral("무료 2 회") },
        { "zh", [] { return S().sun(); }, QStringLiteral("日") },
        { "ja", [] { return S().sat(); }, QStringLiteral("Sa") },
        // The voice room, the shop, the payment step and the identity web page
        // keep their Chinese texts in every language.
        { "ko", [] { return S().text(QStringLiteral("voiceroom.hostLabel")); }, QStringLiteral("主持人") },
        { "zh", [] { return S().text(QStringLiteral("voiceroom.streamStartTimeout")); },
            QStringLiteral("连接超时，请点击\"开始推流\"重试") },
        { "en", [] { return S().text(QStringLiteral("shop.confirm.title")); }, QStringLiteral("确认订单") },
        { "ja", [] { return S().text(QStringLiteral("finance.pay.walletHint")); },
            QStringLiteral("ⓘ 请在 Tolvana 钱包中完成支付\n支付成功后将自动跳转") },
        { "ko", [] { return S().text(QStringLiteral("kycWeb.title")); }, QStringLiteral("身份验证") },
        { "en", [] { return S().text(QStringLiteral("wallet.addressBook.save")); }, QStringLiteral("保存") },
        { "ja", [] { return S().text(QStringLiteral("wallet.unavailable.message")); }, QStringLiteral("功能建设中") },
    };
    for (const Case& c : cases) {
        e.use(c.language);
        EXPECT_EQ(c.read(), c.expected) << c.language << " expecting " << c.expected.toStdString();
    }

    e.use("ja");
    EXPECT_EQ(S().monthNames().value(0), QStringLiteral("Jan"));
    EXPECT_EQ(S().monthNames().size(), 12);
    e.use("zh");
    EXPECT_EQ(S().monthNames().value(11), QStringLiteral("12月"));
    const QString before = S().confirm();
    e.use("en");
    EXPECT_EQ(before, QStringLiteral("确定"));
    EXPECT_EQ(S().confirm(), QStringLiteral("Confirm"));
}
