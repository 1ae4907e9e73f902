// The identity page behind a fake host (preferences and the hand-over) and
// the loopback finance fake: the load with the saved form, the pickers, the
// checks, the create request and the hand-over; the status views; failures.
#include "kyc/KycPage.h"

#include "FinanceRun.h"
#include "api/TolvanaApiService.h"
#include "kyc/KycFormSection.h"
#include "kyc/KycSavedForm.h"
#include "shell/LanguageService.h"

#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <utility>
#include <vector>

using financerun::FinanceRun;
using financerun::kFinance;

namespace {

const QString kWebApp = QStringLiteral("https://app.tolvana.test");

struct KycScreen : FinanceRun {
    kyc::KycPage* page = nullptr;
    QVariantMap handedOver;
    bool hostRefusesEmpty = true;
    // Whether making the screen waits for the saved form and its country's provinces too.
    bool waitsForSavedForm = true;

    explicit KycScreen(bool alreadyVerified = false, std::function<void(KycScreen&)> setUp = {})
    {
        Config::instance().set(QStringLiteral("finance.webAppHost"), kWebApp);
        host.serve(kFinance, QStringLiteral("openKycWebView"), [this](const QVariant& args, veneer::MethodReply reply) {
            handedOver = args.toMap();
            if (hostRefusesEmpty && handedOver.value("url").toString().isEmpty())
                reply.error(QStringLiteral("INVALID_URL"), QStringLiteral("empty url"));
            else
                reply.success(true);
        });
        in([] { shell::ShellContext::languageService().syncLanguage(QStringLiteral("en")); });
        if (setUp)
            setUp(*this);
        page = start<kyc::KycPage>([alreadyVerified] { return new kyc::KycPage(alreadyVerified); });
        EXPECT_TRUE(testsupport::runUntil([this] {
            return !page->isLoading()
                && (!waitsForSavedForm || (page->hasReadSavedForm() && !form()->isLoadingCities()));
        }));
        testsupport::drainEvents();
    }
    kyc::KycFormSection* form() const { return page->form(); }
    QString user()
    {
        return kyc::KycSavedForm::userOfToken(in([] { return shellapi::TolvanaApiService::instance().token(); }));
    }
    QString label(const QString& name) const { return text(name); }
    QString buttonText() const { return find<QPushButton>("kyc.submit")->text(); }
    void type(const QString& field, const QString& value) { find<QLineEdit>("kyc." + field)->setText(value); }
    // Taps row `row` of the open list sheet.
    void pickRow(const QString& list, int row, const QString& screenshotName = {})
    {
        ASSERT_TRUE(testsupport::runUntil([&] { return find<QListView>(list) != nullptr; })) << list.toStdString();
        auto* view = find<QListView>(list);
        if (!screenshotName.isEmpty())
            testsupport::screenshot(view->window(), screenshotName);
        emit view->clicked(view->model()->index(row, 0));
        ASSERT_TRUE(testsupport::runUntil([&] { return find<QListView>(list) == nullptr; }));
        testsupport::drainEvents();
    }
};

} // namespace

TEST(KycPage, FillsTheFormThroughItsPickersAndHandsTheSessionOver)
{
    KycScreen s(false, [](KycScreen& k) {
        k.prefs.insert("kyc_region_short", "HK");
        k.prefs.insert("kyc_first_name", "Ada");
        k.prefs.insert("kyc_state", "OLD");
        k.prefs.insert("kyc_gender", "F");
    });
    EXPECT_EQ(s.page->shown(), "form");
    EXPECT_EQ(s.text("kyc.title"), "KYC Verification");
    EXPECT_EQ(s.text("kyc.freeBadge"), "1 Free");
    EXPECT_EQ(s.buttonText(), "Verify Now");
    EXPECT_TRUE(s.find<QWidget>("kyc.notice")->isHidden());
    // The saved region chose Hong Kong; its provinces cleared the restored state code.
    EXPECT_EQ(s.text("kyc.countryText"), "Hong Kong (HK)");
    EXPECT_EQ(s.text("kyc.phonePrefix"), "☎ +852");
    EXPECT_EQ(s.find<QLineEdit>("kyc.firstName")->text(), "Ada");
    EXPECT_EQ(s.form()->values().texts.value("state"), "");
    EXPECT_EQ(s.form()->values().gender, "F");
    EXPECT_EQ(s.text("kyc.provinceText"), "Select province/state");
    EXPECT_EQ(s.text("kyc.cityText"), "Select province first");
    EXPECT_FALSE(s.find<QWidget>("kyc.city")->isEnabled());
    EXPECT_TRUE(s.text("kyc.feeText").endsWith("0.5 USDT</b>")) << s.text("kyc.feeText").toStdString();
    EXPECT_EQ(s.requests("/api/system/region/occupation/param/query").value(0).query.queryItemValue("language"), "en");

    // A submit with missing values stops at the first check.
    s.click("kyc.submit");
    EXPECT_EQ(s.toast(), "Please enter last name");

    // Choosing the country again (China) reloads its provinces.
    s.click("kyc.country");
    s.pickRow("modelBottomSelect.list", 0, QStringLiteral("kyc-country-sheet"));
    ASSERT_TRUE(testsupport::runUntil([&] { return s.form()->provinces().size() == 2; }));
    EXPECT_EQ(s.text("kyc.phonePrefix"), "☎ +86");
    s.click("kyc.province");
    s.pickRow("modelBottomSelect.list", 0);
    EXPECT_EQ(s.text("kyc.provinceText"), "广东");
    s.click("kyc.city");
    s.pickRow("modelBottomSelect.list", 1);
    EXPECT_EQ(s.text("kyc.cityText"), "广州");

    s.type("lastName", "Lovelace");
    s.type("phone", "13800000000");
    s.type("address", " 1 Tianhe Road ");
    s.type("postCode", "510000");
    s.click("kyc.genderM");
    s.type("annualSalary", "50000");
    s.type("accountPurpose", "Living Expense");
    s.type("monthlyVolume", "10000");

    // The occupation sheet searches by name or code.
    s.click("kyc.occupation");
    ASSERT_TRUE(testsupport::runUntil([&] { return s.find<QLineEdit>("kycOccupation.search") != nullptr; }));
    s.find<QLineEdit>("kycOccupation.search")->setText(" TEACH");
    EXPECT_EQ(s.find<QListView>("kycOccupation.list")->model()->rowCount(), 1);
    s.find<QLineEdit>("kycOccupation.search")->setText("zzz");
    EXPECT_FALSE(s.find<QWidget>("kycOccupation.empty")->isHidden());
    s.find<QLineEdit>("kycOccupation.search")->setText("t02");
    s.pickRow("kycOccupation.list", 0);
    EXPECT_EQ(s.text("kyc.occupationText"), "Teacher");

    // The issue date through the wheels: 31 January 2024, then February holds the 29th.
    s.click("kyc.issueDate");
    ASSERT_TRUE(testsupport::runUntil([&] { return s.find<QListWidget>("kycDate.year") != nullptr; }));
    s.find<QListWidget>("kycDate.year")->setCurrentRow(2024 - 1950);
    s.find<QListWidget>("kycDate.month")->setCurrentRow(0);
    s.find<QListWidget>("kycDate.day")->setCurrentRow(30);
    s.find<QListWidget>("kycDate.month")->setCurrentRow(1);
    EXPECT_EQ(s.find<QListWidget>("kycDate.day")->count(), 29);
    s.click("kycDate.confirm");
    ASSERT_TRUE(testsupport::runUntil([&] { return s.find<QWidget>("kycDate.sheet") == nullptr; }));
    EXPECT_EQ(s.text("kyc.issueDateText"), "2024-02-29");
    {
        // The expiry date opens on today; confirming without moving gives today.
        testsupport::VirtualTime time;
        s.click("kyc.expiryDate");
        ASSERT_TRUE(time.runUntil([&] { return s.find<QWidget>("kycDate.confirm") != nullptr; }));
        s.click("kycDate.confirm");
        ASSERT_TRUE(time.runUntil([&] { return s.find<QWidget>("kycDate.sheet") == nullptr; }));
        EXPECT_EQ(s.text("kyc.expiryDateText"), kyc::KycForm::dateText(time.clock().now().date()));
    }
    testsupport::screenshot(s.page, QStringLiteral("kyc-form"));

    s.click("kyc.submit");
    ASSERT_TRUE(testsupport::runUntil([&] { return !s.handedOver.isEmpty() && !s.page->isSubmitting(); }));
    ASSERT_EQ(s.finance.kycCreates().size(), 1);
    const QJsonObject sent = s.finance.kycCreates().first();
    EXPECT_EQ(sent.value("bill_country_code").toString(), "CN");
    EXPECT_EQ(sent.value("area_code").toString(), "86");
    EXPECT_EQ(sent.value("state").toString(), "GD");
    EXPECT_EQ(sent.value("city").toString(), "GZ");
    EXPECT_EQ(sent.value("address").toString(), "1 Tianhe Road");
    EXPECT_EQ(sent.value("occupation").toString(), "T02");
    EXPECT_EQ(sent.value("issue_date").toString(), "2024-02-29");
    EXPECT_EQ(sent.value("gender").toString(), "M");
    EXPECT_EQ(sent.value("return_url").toString(), kWebApp + "/#/card/Kyc?ifFromKyc=1");
    EXPECT_EQ(s.handedOver.value("url").toString(), sent.value("session_url").toString());
    EXPECT_EQ(s.handedOver.value("orderNo").toString(), sent.value("order_no").toString());
    EXPECT_EQ(s.handedOver.value("callbackUrl").toString(), kWebApp + "/#/card/Kyc");
    ASSERT_TRUE(testsupport::runUntil([&] { return s.toast() == "Please complete verification on the web page"; }));
    // The saved form holds the checked values in the user's keychain entry;
    // occupation and dates are not kept, and nothing stays in the preferences.
    EXPECT_TRUE(s.prefs.isEmpty());
    const auto kept = kyc::KycSavedForm(s.user()).read();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->value("kyc_region_short"), "CN");
    EXPECT_EQ(kept->value("kyc_address"), "1 Tianhe Road");
    EXPECT_EQ(kept->value("kyc_gender"), "M");
    EXPECT_EQ(kept->size(), 12);
    EXPECT_EQ(s.buttonText(), "Verify Now");
}

TEST(KycPage, ASavedCountryReadAfterTheRegionListStillChoosesTheCountry)
{
    // The saved form comes from the preferences of an earlier version; its
    // reads are held until the region list has chosen the default country.
    std::vector<std::pair<QString, veneer::MethodReply>> held;
    KycScreen s(false, [&held](KycScreen& k) {
        k.waitsForSavedForm = false;
        k.prefs.insert("kyc_region_short", "HK");
        k.prefs.insert("kyc_first_name", "Ada");
        k.host.serve(kFinance, QStringLiteral("getPreference"), [&held](const QVariant& args, veneer::MethodReply r) {
            held.emplace_back(args.toMap().value("key").toString(), std::move(r));
        });
    });
    ASSERT_FALSE(s.page->hasReadSavedForm());
    ASSERT_FALSE(held.empty());
    EXPECT_EQ(s.text("kyc.countryText"), "中国 (CN)");

    // Each read is answered as the preferences would, the later ones at once.
    s.host.servePreferences(kFinance, &s.prefs);
    const auto prefs = s.prefs;
    for (auto& [key, reply] : std::exchange(held, {}))
        reply.success(prefs.value(key));
    ASSERT_TRUE(testsupport::runUntil([&] { return s.page->hasReadSavedForm() && !s.form()->isLoadingCities(); }));
    testsupport::drainEvents();
    EXPECT_EQ(s.text("kyc.countryText"), "Hong Kong (HK)");
    EXPECT_EQ(s.text("kyc.phonePrefix"), "☎ +852");
    EXPECT_EQ(s.find<QLineEdit>("kyc.firstName")->text(), "Ada");
}

TEST(KycPage, SavedFormStaysWithItsUserAndLeavesThePreferences)
{
    testsupport::LogCapture log;
    QString ada;
    {
        // A clear copy of an earlier version moves into the keychain once.
        KycScreen s(false, [](KycScreen& k) {
            k.prefs.insert("kyc_first_name", "Ada");
            k.prefs.insert("kyc_phone", "13800000000");
            k.prefs.insert("kyc_region_short", "HK");
            k.prefs.insert("other", "kept");
        });
        ada = s.user();
        ASSERT_FALSE(ada.isEmpty());
        EXPECT_EQ(s.find<QLineEdit>("kyc.firstName")->text(), "Ada");
        EXPECT_EQ(s.text("kyc.countryText"), "Hong Kong (HK)");
        EXPECT_EQ(s.prefs, (QVariantMap { { "other", "kept" } }));
        const auto kept = kyc::KycSavedForm(ada).read();
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->value("kyc_phone"), "13800000000");
    }
    {
        // Another account on the device starts with an empty form.
        KycScreen s(false, [](KycScreen& k) {
            k.host.serveValue(kFinance, QStringLiteral("getAuthToken"),
                k.finance.issueTokens("bo@tolvana.test").value("token").toString());
        });
        EXPECT_NE(s.user(), ada);
        EXPECT_EQ(s.find<QLineEdit>("kyc.firstName")->text(), "");
        EXPECT_EQ(s.text("kyc.countryText"), "中国 (CN)");
    }
    {
        KycScreen s;
        EXPECT_EQ(s.user(), ada);
        EXPECT_EQ(s.find<QLineEdit>("kyc.firstName")->text(), "Ada");
        EXPECT_TRUE(s.prefs.isEmpty());
    }
    EXPECT_FALSE(log.contains("13800000000"));
    EXPECT_FALSE(log.contains("Ada"));
}

TEST(KycPage, StatusViewsPickTheirButtonsAndTheContinueHandOver)
{
    struct Case {
        bool verified;
        QJsonObject status;
        QString shown;
        QString button;
        QString title;
    };
    const QList<Case> cases {
        { true, { { "status", "rejected" }, { "diditstatus", "Declined" } }, "success", "Done",
            "Verification Successful" },
        { false, { { "status", "pending" }, { "diditstatus", "In Review" } }, "review", "Go Back",
            "Verification Under Review" },
        { false,
            { { "status", "pending" }, { "diditstatus", "Not Started" }, { "session_url", "https://verify.test/s/9" } },
            "continue", "Continue Verification", "Continue Verification" },
        { false, { { "status", "rejected" }, { "diditstatus", "Declined" } }, "form", "Re-verify", "" },
    };
    for (const Case& c : cases) {
        KycScreen s(c.verified, [&](KycScreen& k) {
            k.finance.setKycStatus(c.status);
            k.finance.setKycDetail(QJsonObject { { "bill_country_code", "CN" }, { "phone", "13800000000" } });
        });
        SCOPED_TRACE(c.shown.toStdString());
        EXPECT_EQ(s.page->shown(), c.shown);
        EXPECT_EQ(s.buttonText(), c.button);
        if (!c.title.isEmpty()) {
            EXPECT_EQ(s.text("kyc.statusTitle"), c.title);
        }
        if (c.shown == "form") {
            EXPECT_EQ(s.text("kyc.noticeTitle"), "⚠  Verification Failed");
            continue;
        }
        // The submitted-info card opens on its header; missing values read "-".
        ASSERT_NE(s.find<QWidget>("kyc.detailHeader"), nullptr);
        s.click("kyc.detailHeader");
        testsupport::drainEvents();
        ASSERT_NE(s.find<QWidget>("kyc.detailBody"), nullptr);
        EXPECT_FALSE(s.find<QWidget>("kyc.detailBody")->isHidden());
        if (c.shown == "review") {
            // It closes again once its fade has run.
            s.click("kyc.detailHeader");
            EXPECT_TRUE(testsupport::runUntil([&] { return s.find<QWidget>("kyc.detailBody")->isHidden(); }));
            s.click("kyc.detailHeader");
            EXPECT_FALSE(s.find<QWidget>("kyc.detailBody")->isHidden());
        }
        if (c.shown == "continue") {
            testsupport::screenshot(s.page, QStringLiteral("kyc-continue"));
            s.click("kyc.submit");
            ASSERT_TRUE(testsupport::runUntil([&] { return !s.handedOver.isEmpty(); }));
            EXPECT_EQ(s.handedOver.value("url").toString(), "https://verify.test/s/9");
            EXPECT_EQ(s.handedOver.value("orderNo").toString(), "");
        }
    }
}

TEST(KycPage, FailuresKeepDefaultsAndShowTheirMessages)
{
    // An in-progress session with an empty address is no session to
    // continue: the form, not a button the host refuses.
    {
        KycScreen s(false, [](KycScreen& k) {
            k.finance.setKycStatus(
                { { "status", "pending" }, { "diditstatus", "In Progress" }, { "session_url", "" } });
        });
        EXPECT_EQ(s.page->shown(), "form");
        EXPECT_EQ(s.buttonText(), "Re-verify");
    }
    // A failed count query only leaves the count at 0.
    {
        KycScreen s(false, [](KycScreen& k) { k.finance.failNextWithCode("/api/card/didit/free/query", 401); });
        EXPECT_EQ(s.page->shown(), "form");
        EXPECT_EQ(s.page->freeCount(), 0);
        EXPECT_TRUE(s.find<QWidget>("kyc.freeBadge")->isHidden());
    }
}

// A status or list that did not come is told as a failed load with its
// retry: never "Verify Now" (a paid session) for a user who may be under
// review, never pickers with nothing in them.
TEST(KycPage, AFailedLoadSaysSoAndRetriesInsteadOfOfferingAPaidSession)
{
    const struct Case {
        const char* path;
        bool codeOnly; // HTTP 200 with a "code" other than 200
    } cases[] = {
        { "/api/card/didit/query", false },
        { "/api/card/didit/query", true },
        { "/api/system/region/country/param/query", false },
        { "/api/system/region/occupation/param/query", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        KycScreen s(false, [&](KycScreen& k) {
            k.finance.setKycStatus({ { "status", "pending" }, { "diditstatus", "In Review" } });
            if (c.codeOnly)
                k.finance.failNextWithCode(c.path, 500);
            else
                k.finance.failNext(c.path, 502);
            k.waitsForSavedForm = false;
        });
        const bool statusFailed = QLatin1String(c.path) == QLatin1String("/api/card/didit/query");
        if (!statusFailed) {
            // Under review the form is not needed: its lists do not matter.
            EXPECT_EQ(s.page->shown(), "review");
            continue;
        }
        EXPECT_EQ(s.page->shown(), "failed");
        EXPECT_FALSE(s.find<QWidget>("kyc.submit")->isVisible()) << "no Verify Now";
        QWidget* failed = s.find<QWidget>("kyc.failed");
        ASSERT_TRUE(failed && failed->isVisible());
        EXPECT_EQ(failed->findChild<QLabel*>("status.message")->text(), "Load failed");
        if (!c.codeOnly)
            testsupport::screenshot(s.page, QStringLiteral("kyc-load-failed"));
        failed->findChild<QPushButton*>("status.button")->click();
        ASSERT_TRUE(testsupport::runUntil([&] { return s.page->shown() == "review"; }))
            << s.page->shown().toStdString();
        EXPECT_EQ(s.buttonText(), "Go Back");
    }
    // Without a status record the form needs its lists: a failed one is told too.
    for (const char* path : { "/api/system/region/country/param/query", "/api/system/region/occupation/param/query" }) {
        SCOPED_TRACE(path);
        KycScreen s(false, [&](KycScreen& k) {
            k.finance.failNext(path, 502);
            k.waitsForSavedForm = false;
        });
        EXPECT_EQ(s.page->shown(), "failed");
        s.find<QWidget>("kyc.failed")->findChild<QPushButton*>("status.button")->click();
        ASSERT_TRUE(testsupport::runUntil([&] { return s.page->shown() == "form"; }));
        EXPECT_EQ(s.buttonText(), "Verify Now");
        EXPECT_TRUE(s.find<QWidget>("kyc.country")->isEnabled());
    }
}

// A province without cities stands for its own city: the form goes on.
TEST(KycPage, AProvinceWithoutCitiesDoesNotStopTheForm)
{
    KycScreen s(false, [](KycScreen& k) {
        k.finance.setKycProvinces("CN",
            QJsonArray { QJsonObject { { "code", "MO" }, { "name", "澳门" } },
                QJsonObject { { "code", "GD" }, { "name", "广东" },
                    { "children", QJsonArray { QJsonObject { { "code", "GZ" }, { "name", "广州" } } } } } });
    });
    ASSERT_TRUE(testsupport::runUntil([&] { return s.form()->provinces().size() == 2; }));
    s.click("kyc.province");
    s.pickRow("modelBottomSelect.list", 0);
    EXPECT_EQ(s.text("kyc.cityText"), "澳门");
    EXPECT_EQ(s.form()->values().texts.value("city"), "MO");
    s.type("firstName", "Ada");
    s.type("lastName", "Lovelace");
    s.type("phone", "13800000000");
    s.click("kyc.submit");
    EXPECT_EQ(s.toast(), "Please enter address") << "past the city check";
}

TEST(KycPage, CreateRepliesThatCarryNoSessionShowWhy)
{
    struct Case {
        QByteArray body;
        QString shown;
    };
    const QList<Case> cases {
        { R"({"code":500,"msg":"Quota used up"})", "Quota used up" },
        { R"({"code":200})", "Submission failed" },
        { R"({"code":200,"data":{"order_no":"K1","data":{"link":"x"}}})",
            "Verification init failed. Please try again later." },
    };
    for (const Case& c : cases) {
        KycScreen s;
        auto* form = s.form();
        s.in([&] {
            form->onCitySelected(kyc::Entry { { "code", "SZ" }, { "name", "深圳" } });
            form->restoreText("state", "GD");
            form->onOccupationSelected(kyc::Entry { { "occupation_code", "E01" }, { "name", "Engineer" } });
            form->setDate(true, QDate(2020, 1, 5));
            form->setDate(false, QDate(2030, 1, 5));
        });
        for (const char* f : { "firstName", "lastName", "phone", "address", "postCode", "annualSalary",
                 "accountPurpose", "monthlyVolume" })
            s.type(f, "x");
        s.click("kyc.genderF");
        s.finance.failNext("/api/card/didit/create", 200, c.body);
        s.click("kyc.submit");
        ASSERT_TRUE(testsupport::runUntil([&] { return s.toast() == c.shown; })) << s.toast().toStdString();
        EXPECT_TRUE(s.handedOver.isEmpty());
        ASSERT_TRUE(testsupport::runUntil([&] { return !s.page->isSubmitting(); }));
    }
}

// The back arrow closes the page, as the mine home pushed it.
TEST(KycPage, BackClosesThePage)
{
    financerun::FinanceRun run;
    run.start<QWidget>([] { return new QWidget(); });
    kyc::KycPage* page = nullptr;
    bool closed = false;
    run.in([&] {
        page = new kyc::KycPage(false);
        run.root->push(page, [&closed](const QVariant&) { closed = true; });
    });
    ASSERT_TRUE(testsupport::runUntil([&] { return !page->isLoading(); }));
    run.click("kyc.back");
    ASSERT_TRUE(testsupport::runUntil([&] { return closed; }));
    EXPECT_EQ(run.root->depth(), 1);
}
