// The remittance wizard's decisions: payment and display formulas, the
// currency record and rate replies, the step checks, the debounce sequence
// and the order body.
#include "kyc/GlobalRemitModel.h"

#include "kyc/GlobalRemitPage.h"

#include <QJsonArray>
#include <QUuid>
#include <gtest/gtest.h>

using kyc::GlobalRemitModel;
using kyc::RemitText;

namespace {

QJsonObject asObject(const shellapi::JsonMembers& members)
{
    QJsonObject o;
    for (const auto& [key, value] : members)
        o.insert(key, value);
    return o;
}

} // namespace

TEST(GlobalRemitModel, PaymentRateFeeAndLimitTexts)
{
    GlobalRemitModel m;
    EXPECT_EQ(GlobalRemitModel::fixed(m.calculateLocalPayment(), 2), "0.00");
    m.amountText = "100";
    m.exchangeRate = 7.2;
    m.fixedFee = 1;
    m.feeRate = 0.5;
    EXPECT_EQ(GlobalRemitModel::fixed(m.calculateLocalPayment(), 2), "14.96");
    EXPECT_EQ(m.feeText(), "1.00 USD + 0.5%");
    EXPECT_EQ(m.rateText(), "1 USD = CNY 7.2000");
    EXPECT_EQ(m.limitText(), "");
    m.exchangeRate = 0;
    m.feeRate = 0;
    m.fixedFee = 2.5;
    m.amountText = "500";
    EXPECT_EQ(GlobalRemitModel::fixed(m.calculateLocalPayment(), 2), "502.50");
    EXPECT_EQ(m.feeText(), "2.50 USD");
    m.amountText = "";
    EXPECT_EQ(GlobalRemitModel::fixed(m.calculateLocalPayment(), 2), "2.50");
    m.amountText = "12.3456";
    EXPECT_EQ(m.receiveAmountText(), "12.35 CNY");
    m.minimum = 100;
    m.maximum = 5000;
    EXPECT_EQ(m.limitText(), "100 - 5000 CNY");
    // Rounded from the double's exact value: exact ties away from zero, the
    // near-ties by the side the stored value lies on.
    const struct {
        double value;
        int decimals;
        const char* text;
    } cases[] = { { 0.125, 2, "0.13" }, { -0.125, 2, "-0.13" }, { 2.675, 2, "2.67" }, { 1.115, 2, "1.11" },
        { 1.005, 2, "1.00" }, { 9.995, 2, "9.99" }, { 99.5, 0, "100" }, { 0.5, 0, "1" }, { -0.001, 2, "0.00" },
        { 7.0, 3, "7.000" }, { 123456789.125, 2, "123456789.13" } };
    for (const auto& c : cases)
        EXPECT_EQ(GlobalRemitModel::fixed(c.value, c.decimals), c.text) << c.value << " with " << c.decimals;
}

TEST(GlobalRemitModel, StepChecksStopAtTheFirstFailure)
{
    GlobalRemitModel m;
    m.minimum = 100;
    m.maximum = 5000;
    const struct {
        const char* amount;
        const char* en;
    } cases[] = {
        { "", "Enter amount" },
        { "abc", "Please enter valid amount" },
        { "0", "Please enter valid amount" },
        { "99.99", "Minimum amount is 100 CNY" },
        { "5000.01", "Maximum amount is 5000 CNY" },
        { "100", "" },
        { "5000", "" },
    };
    for (const auto& c : cases) {
        m.amountText = c.amount;
        EXPECT_EQ(m.stepFailure(0, "en", "Enter amount"), c.en) << c.amount;
    }
    m.amountText = "99";
    EXPECT_EQ(m.stepFailure(0, "zh", "请输入金额"), "最低转账金额为 100 CNY");
    EXPECT_EQ(m.stepFailure(0, "ja", ""), "最低送金額は 100 CNY です");
    EXPECT_EQ(m.stepFailure(1, "fr", ""), "Please select sender");
    EXPECT_EQ(m.stepFailure(2, "ko", ""), "수취인을 선택하세요");
    m.sender = QJsonObject { { "first_name", "Ada" } };
    EXPECT_EQ(m.stepFailure(1, "en", ""), "");
    EXPECT_EQ(GlobalRemitModel::displayName(m.sender), "Ada");
}

TEST(GlobalRemitModel, StartUpRepliesAndCurrencyRecords)
{
    EXPECT_EQ(
        GlobalRemitModel::balanceOf({ { "code", 200 }, { "data", QJsonObject { { "usd_amount", 12.5 } } } }), "12.5");
    EXPECT_EQ(GlobalRemitModel::balanceOf({ { "code", 200 }, { "data", QJsonObject { { "kwo_amount", "3" } } } }), "3");
    EXPECT_EQ(GlobalRemitModel::balanceOf({ { "code", 500 } }), "0.00");
    const QJsonArray list {
        QJsonObject { { "payoutCurrency", "PHP" }, { "transferType", QJsonObject { { "valueId", 2 } } },
            { "payoutMethod", QJsonObject { { "valueId", "9" } } }, { "exchangeRate", "56.1" }, { "minQuota", 10 } },
        QJsonObject { { "currency", "CNY" }, { "exchangeRate", "x" }, { "fixedFee", "1.5" } },
        QJsonObject { { "payoutCurrency", "CNY" }, { "feeRate", 0.3 } },
    };
    const auto currencies
        = GlobalRemitModel::currenciesOf({ { "code", 200 }, { "data", QJsonObject { { "data", list } } } });
    ASSERT_EQ(currencies.size(), 3);
    EXPECT_EQ(GlobalRemitModel::currenciesOf({ { "code", 200 }, { "data", list } }).size(), 3);
    EXPECT_TRUE(GlobalRemitModel::currenciesOf({ { "code", 200 }, { "data", "x" } }).isEmpty());
    EXPECT_EQ(GlobalRemitModel::preselect(currencies)->value("feeRate").toDouble(), 0.3);
    EXPECT_EQ(GlobalRemitModel::preselect(currencies.mid(0, 2))->value("payoutCurrency").toString(), "PHP");
    EXPECT_FALSE(GlobalRemitModel::preselect({}));

    GlobalRemitModel m;
    m.updateCurrencyInfo(currencies.at(0));
    EXPECT_EQ(m.payoutCurrency, "PHP");
    EXPECT_EQ(m.transferTypeId, "2");
    EXPECT_EQ(m.payoutMethodId, "9");
    EXPECT_DOUBLE_EQ(m.exchangeRate, 56.1);
    EXPECT_DOUBLE_EQ(m.minimum, 10);
    // A record without transfer type or method keeps the ids held; a rate that does not parse is 1.
    m.updateCurrencyInfo(currencies.at(1));
    EXPECT_EQ(m.payoutCurrency, "CNY");
    EXPECT_EQ(m.transferTypeId, "2");
    EXPECT_DOUBLE_EQ(m.exchangeRate, 1);
    EXPECT_DOUBLE_EQ(m.fixedFee, 1.5);
    EXPECT_DOUBLE_EQ(m.minimum, 0);
    EXPECT_EQ(kyc::GlobalRemitPage::getCurrencyFlag("PHP"), "🇵🇭");
    EXPECT_EQ(kyc::GlobalRemitPage::getCurrencyFlag("XAF"), QString::fromUtf8("\xF0\x9F\x8F\xB3\xEF\xB8\x8F"));

    m.applyRateReply(QJsonObject { { "exchangeRate", "7.1" }, { "feeRate", "bad" } });
    EXPECT_DOUBLE_EQ(m.exchangeRate, 7.1);
    EXPECT_DOUBLE_EQ(m.fixedFee, 1.5);
    m.applyRateAfterChange(QJsonObject { { "fee", "2" } });
    EXPECT_DOUBLE_EQ(m.exchangeRate, 1);
    EXPECT_DOUBLE_EQ(m.fixedFee, 2);
}

TEST(GlobalRemitModel, OnlyTheLatestValidAmountQueriesCount)
{
    GlobalRemitModel m;
    const auto first = m.amountChanged("1");
    const auto second = m.amountChanged("12");
    const auto third = m.amountChanged("120");
    ASSERT_TRUE(first && second && third);
    EXPECT_FALSE(m.isCurrent(*second, "12"));
    EXPECT_TRUE(m.isCurrent(*third, "120"));
    EXPECT_FALSE(m.amountChanged(""));
    EXPECT_FALSE(m.amountChanged("0"));
    EXPECT_FALSE(m.isCurrent(*third, "120")) << "the amount is no longer the one asked for";
}

TEST(GlobalRemitModel, OrderBodyCarriesTheTypedAmountAndBothParties)
{
    GlobalRemitModel m;
    m.amountText = "12.3456";
    m.transferTypeId = "2";
    m.payoutMethodId = "9";
    m.sender = QJsonObject { { "first_name", "Ada" }, { "last_name", "L" }, { "id_type", 1 }, { "country", "GB" } };
    m.receiver = QJsonObject { { "first_name", "Bo" }, { "bank_account_number", "6222" }, { "is_new", true } };
    const shellapi::JsonMembers members = m.orderBody();
    EXPECT_EQ(members.size(), 19);
    const QJsonObject body = asObject(members);
    EXPECT_EQ(body.size(), 19);
    EXPECT_EQ(body.value("transfer_amount").toString(), "12.3456");
    // One id per order: kept for a retry of the same order, new for a changed
    // order or once the server has answered.
    const QString id = body.value("request_id").toString();
    EXPECT_FALSE(QUuid::fromString(id).isNull()) << id.toStdString();
    EXPECT_EQ(asObject(m.orderBody()).value("request_id").toString(), id);
    m.amountText = "12.3457";
    const QString changed = asObject(m.orderBody()).value("request_id").toString();
    EXPECT_NE(changed, id);
    m.orderAnswered();
    EXPECT_NE(asObject(m.orderBody()).value("request_id").toString(), changed);
    EXPECT_EQ(body.value("sender_id_type").toInt(), 1) << "a party member of another type passes unchanged";
    EXPECT_EQ(body.value("sender_address").toString(), "");
    EXPECT_EQ(body.value("receiver_bank_account_number").toString(), "6222");
    EXPECT_EQ(body.value("receiver_mobile_number").toString(), "");
    EXPECT_FALSE(body.contains("receiver_is_new"));
}
