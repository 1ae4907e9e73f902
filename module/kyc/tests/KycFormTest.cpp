// The identity form's decisions: the view and button each verification
// state picks, the ordered checks, the request members, the calling codes,
// the country choice, the occupation search and the date wheels.
#include "kyc/KycForm.h"

#include <QJsonArray>
#include <gtest/gtest.h>

using namespace kyc;

namespace {

KycFormValues completeForm()
{
    KycFormValues v;
    v.country = Entry { { "code", "JP" }, { "name", "Japan" } };
    v.occupation = Entry { { "occupation_code", "E01" }, { "name", "Engineer" } };
    v.texts = { { "firstName", " Ada " }, { "lastName", "Lovelace" }, { "phone", "9012345678" }, { "state", "TK" },
        { "city", "SHJ" }, { "address", "1-1 Chiyoda" }, { "postCode", "1000001" }, { "annualSalary", "50000" },
        { "accountPurpose", "Living Expense" }, { "monthlyVolume", "10000" } };
    v.gender = "F";
    v.issueDate = QDate(2020, 1, 5);
    v.expiryDate = QDate(2019, 12, 31);
    return v;
}

} // namespace

TEST(KycState, ProviderStatusPicksTheViewButtonAndNotice)
{
    using V = KycState::View;
    using B = KycState::Button;
    struct Case {
        bool verified;
        QString kycStatus;
        QString provider;
        std::optional<QString> session;
        V view;
        B button;
        QString notice;
        QString submitLabel;
    };
    const QList<Case> cases {
        { true, "rejected", "Declined", std::nullopt, V::success, B::done, "", "reVerify" },
        { false, "pending", "Approved", std::nullopt, V::success, B::done, "", "reVerify" },
        { false, "pending", "In Review", std::nullopt, V::review, B::goBack, "", "reVerify" },
        { false, "pending", "Not Started", QString("https://verify.example/s/1"), V::continueSession,
            B::continueVerification, "", "reVerify" },
        { false, "pending", "In Progress", QString(""), V::continueSession, B::continueVerification, "", "reVerify" },
        { false, "pending", "Not Started", std::nullopt, V::form, B::submit, "", "reVerify" },
        { false, "noRecord", "Not Started", std::nullopt, V::form, B::submit, "", "startVerificationNow" },
        { false, "rejected", "Declined", std::nullopt, V::form, B::submit, "verificationNotPassed", "reVerify" },
        { false, "rejected", "Expired", std::nullopt, V::form, B::submit, "verificationExpired", "reVerify" },
        { false, "rejected", "Abandoned", std::nullopt, V::form, B::submit, "verificationIncomplete", "reVerify" },
        { false, "rejected", "Kyc Expired", std::nullopt, V::form, B::submit, "kycExpired", "reVerify" },
        { false, "pending", "approved", std::nullopt, V::form, B::submit, "", "reVerify" },
        { false, "noRecord", "", std::nullopt, V::form, B::submit, "", "startVerificationNow" },
    };
    for (const Case& c : cases) {
        KycState s;
        s.alreadyVerified = c.verified;
        s.kycStatus = c.kycStatus;
        s.providerStatus = c.provider;
        s.sessionUrl = c.session;
        SCOPED_TRACE(c.provider.toStdString());
        EXPECT_EQ(s.view(), c.view);
        EXPECT_EQ(s.button(), c.button);
        EXPECT_EQ(s.notice().titleKey, c.notice);
        EXPECT_EQ(s.submitLabelKey(), c.submitLabel);
    }
    KycState declined;
    declined.providerStatus = "Declined";
    EXPECT_TRUE(declined.notice().red);
    declined.providerStatus = "Expired";
    EXPECT_FALSE(declined.notice().red);
}

TEST(KycState, ReadsTheStatusReplyWithItsDefaults)
{
    KycState s;
    s.readStatus(QJsonObject {});
    EXPECT_EQ(s.kycStatus, "noRecord");
    EXPECT_EQ(s.providerStatus, "");
    EXPECT_FALSE(s.sessionUrl);
    s.readStatus(QJsonObject { { "status", "pending" }, { "diditstatus", "In Progress" }, { "session_url", "" } });
    EXPECT_EQ(s.kycStatus, "pending");
    EXPECT_FALSE(s.sessionUrl) << "an empty address is no session";
    s.readStatus(QJsonObject { { "diditstatus", "In Progress" }, { "session_url", "https://verify.test/s/1" } });
    EXPECT_EQ(s.sessionUrl.value_or(""), "https://verify.test/s/1");
}

TEST(KycForm, ChecksRunInOrderAndStopAtTheFirstMissingValue)
{
    struct Case {
        std::function<void(KycFormValues&)> spoil;
        QString message;
    };
    const QList<Case> cases {
        { [](KycFormValues& v) { v = {}; }, "selectCountryRegion" },
        { [](KycFormValues& v) { v.country.reset(); }, "selectCountryRegion" },
        { [](KycFormValues& v) { v.texts["firstName"] = "   "; }, "enterFirstName" },
        { [](KycFormValues& v) { v.texts["lastName"] = ""; }, "enterLastName" },
        { [](KycFormValues& v) { v.texts["phone"] = "\t"; }, "enterPhoneNumber" },
        { [](KycFormValues& v) {
             v.texts["state"] = "";
             v.texts["city"] = "";
         },
            "enterState" },
        { [](KycFormValues& v) { v.texts["city"] = ""; }, "enterCity" },
        { [](KycFormValues& v) {
             v.texts["address"] = "";
             v.gender = "";
         },
            "enterAddress" },
        { [](KycFormValues& v) { v.texts["postCode"] = ""; }, "enterPostalCode" },
        { [](KycFormValues& v) {
             v.gender = "";
             v.occupation.reset();
         },
            "selectGender" },
        { [](KycFormValues& v) { v.occupation.reset(); }, "selectOccupation" },
        { [](KycFormValues& v) { v.texts["annualSalary"] = " "; }, "enterAnnualSalary" },
        { [](KycFormValues& v) { v.texts["accountPurpose"] = ""; }, "enterAccountPurpose" },
        { [](KycFormValues& v) { v.texts["monthlyVolume"] = ""; }, "enterMonthlyVolume" },
        { [](KycFormValues& v) {
             v.issueDate.reset();
             v.expiryDate.reset();
         },
            "selectIssueDate" },
        { [](KycFormValues& v) { v.expiryDate.reset(); }, "selectExpiryDate" },
        { [](KycFormValues& v) { v.texts["monthlyVolume"] = "not a number"; }, "" },
    };
    for (const Case& c : cases) {
        KycFormValues v = completeForm();
        c.spoil(v);
        EXPECT_EQ(KycForm::firstFailure(v), c.message);
    }
}

TEST(KycForm, RequestCarriesTrimmedTextsCodesAndDateTexts)
{
    const QHash<QString, QString> r = KycForm::request(completeForm());
    EXPECT_EQ(r.size(), 16);
    EXPECT_FALSE(r.contains("return_url"));
    EXPECT_EQ(r.value("bill_country_code"), "JP");
    EXPECT_EQ(r.value("area_code"), "81");
    EXPECT_EQ(r.value("first_en_name"), "Ada");
    EXPECT_EQ(r.value("occupation"), "E01");
    EXPECT_EQ(r.value("issue_date"), "2020-01-05");
    EXPECT_EQ(r.value("id_expiry_date"), "2019-12-31");
    EXPECT_EQ(r.value("expected_monthly_volume"), "10000");
    EXPECT_EQ(r.value("gender"), "F");
    EXPECT_EQ(KycForm::dateText(QDate(2030, 3, 7)), "2030-03-07");
}

TEST(KycForm, SavedFormKeepsTwelveKeysAndTheRegionOnlyWithACountry)
{
    EXPECT_EQ(KycForm::savedKeys().size(), 12);
    KycFormValues v = completeForm();
    auto saved = KycForm::savedValues(v);
    EXPECT_EQ(saved.size(), 12);
    EXPECT_EQ(saved.at(0), std::make_pair(QString("kyc_first_name"), QString("Ada")));
    EXPECT_EQ(saved.at(7), std::make_pair(QString("kyc_region_short"), QString("JP")));
    EXPECT_EQ(saved.last(), std::make_pair(QString("kyc_gender"), QString("F")));
    v.country.reset();
    saved = KycForm::savedValues(v);
    EXPECT_EQ(saved.size(), 11);
    v.country = Entry { { "name", "Nowhere" } };
    EXPECT_EQ(KycForm::savedValues(v).at(7).second, "CN");
    EXPECT_EQ(KycForm::fieldOfSavedKey("kyc_post_code"), "postCode");
    EXPECT_EQ(KycForm::fieldOfSavedKey("kyc_gender"), "");
}

TEST(KycRegions, CallingCodesNamesAndTheFirstCountry)
{
    EXPECT_EQ(KycRegions::getAreaCode(std::nullopt), "86");
    EXPECT_EQ(KycRegions::getAreaCode(Entry { { "code", "HK" }, { "region_code", 852 } }), "852");
    EXPECT_EQ(KycRegions::getAreaCode(Entry { { "region_short", "HK" } }), "852");
    EXPECT_EQ(KycRegions::getAreaCode(Entry { { "code", "AF" } }), "86");
    for (const auto& [code, calling] : QList<std::pair<QString, QString>> { { "CA", "1" }, { "US", "1" }, { "KZ", "7" },
             { "RU", "7" }, { "MO", "853" }, { "TW", "886" }, { "GB", "44" } })
        EXPECT_EQ(KycRegions::callingCode(code), calling) << code.toStdString();
    EXPECT_EQ(KycRegions::getRegionName(Entry { { "region_hk", "日本" }, { "region_en", "Japan" } }), "日本");
    EXPECT_EQ(KycRegions::getRegionCode(Entry { { "region_short", "JP" } }), "JP");

    const QList<Entry> countries { Entry { { "code", "SG" } }, Entry { { "code", "CN" } },
        Entry { { "region_short", "JP" } } };
    EXPECT_EQ(KycRegions::getRegionCode(KycRegions::firstCountry(countries, "JP")), "JP");
    EXPECT_EQ(KycRegions::getRegionCode(KycRegions::firstCountry(countries, "FR")), "CN");
    EXPECT_EQ(KycRegions::getRegionCode(KycRegions::firstCountry(countries.mid(2), "FR")), "JP");
    EXPECT_FALSE(KycRegions::firstCountry({}, "CN"));
}

TEST(KycRegions, ListsComeFromDataOrItsInnerData)
{
    const QJsonArray list { QJsonObject { { "code", "GD" } } };
    EXPECT_EQ(KycRegions::listOf(QJsonObject { { "data", list } }).size(), 1);
    EXPECT_EQ(KycRegions::listOf(QJsonObject { { "data", QJsonObject { { "data", list } } } }).size(), 1);
    EXPECT_TRUE(KycRegions::listOf(QJsonObject { { "data", "x" } }).isEmpty());
    EXPECT_EQ(KycRegions::provincesOf(QJsonObject { { "data", QJsonObject { { "data", list } } } })->size(), 1);
    EXPECT_FALSE(KycRegions::provincesOf(QJsonObject { { "data", QJsonObject {} } }));
    EXPECT_TRUE(KycRegions::citiesOf(Entry { { "children", "none" } }).isEmpty());
}

TEST(KycRegions, OccupationsNormaliseAndSearchByNameOrCode)
{
    const Entry normalised
        = KycRegions::normaliseOccupation(Entry { { "code", "X9" }, { "description", "Pilot" }, { "rank", 2 } });
    EXPECT_EQ(normalised.value("occupationCode").toString(), "X9");
    EXPECT_EQ(normalised.value("name").toString(), "Pilot");
    EXPECT_EQ(normalised.value("rank").toInt(), 2);
    const QList<Entry> list { KycRegions::normaliseOccupation(
                                  Entry { { "occupation_code", "E01" }, { "description", "Software Engineer" } }),
        KycRegions::normaliseOccupation(Entry { { "occupation_code", "T02" }, { "description", "Teacher" } }) };
    EXPECT_EQ(KycRegions::filterOccupations(list, "  ENGINE ").size(), 1);
    EXPECT_EQ(KycRegions::filterOccupations(list, "t0").size(), 1);
    EXPECT_EQ(KycRegions::filterOccupations(list, "ware eng").size(), 1);
    EXPECT_EQ(KycRegions::filterOccupations(list, "").size(), 2);
    EXPECT_TRUE(KycRegions::filterOccupations(list, "pilot").isEmpty());
}

TEST(KycDateWheel, DayFollowsTheMonthLengthAndLeapYears)
{
    KycDateWheel wheel(QDate(2024, 1, 31));
    wheel.setMonthIndex(1);
    EXPECT_EQ(wheel.day, 29);
    EXPECT_EQ(wheel.daysInMonth(), 29);
    wheel = KycDateWheel(QDate(2023, 1, 31));
    wheel.setMonthIndex(1);
    EXPECT_EQ(wheel.day, 28);
    EXPECT_EQ(wheel.confirmed(), QDate(2023, 2, 28));
    EXPECT_EQ(KycDateWheel(QDate(2051, 1, 1)).yearIndex(), -1);
    EXPECT_EQ(KycDateWheel(QDate(1950, 6, 1)).yearIndex(), 0);
}
