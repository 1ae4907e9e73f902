// The remittance history and detail decisions: what a row and a detail show
// with their fallbacks, statuses, the date form, the masked account, the
// list's paging, and the compliance page's documents and file checks.
#include "kyc/GlobalRemitRecords.h"

#include "harness/TestSupport.h"
#include "kyc/ComplianceUploads.h"
#include "os/Config.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <gtest/gtest.h>

using kyc::ComplianceUploads;
using kyc::RemitHistoryList;
using kyc::RemitOrder;
using kyc::RemitRecordText;

TEST(RemitOrder, ReadsEachValueFromTheFirstKeyPresent)
{
    const QJsonObject full { { "amount", 99 }, { "transfer_amount", "120.5" }, { "currency", "PHP" },
        { "send_amount", 2.25 }, { "receiver_name", "Bo Lee" }, { "status", "PENDING" }, { "created_at", "x" },
        { "merchant_order_no", "M1" }, { "order_no", "GT1" }, { "rate", 56.1 }, { "fee", "2" },
        { "receiver_bank_account_number", "6222000011112222" } };
    EXPECT_EQ(RemitOrder::amountReceived(full), "120.5");
    EXPECT_EQ(RemitOrder::payoutCurrency(full, false), "PHP");
    EXPECT_EQ(RemitOrder::amountPaid(full), "2.25");
    EXPECT_EQ(RemitOrder::headlineAmount(full), "2.25");
    EXPECT_EQ(RemitOrder::receiver(full, false), "Bo Lee");
    EXPECT_EQ(RemitOrder::rowOrderNo(full), "GT1");
    EXPECT_EQ(RemitOrder::shownOrderNo(full, "P"), "M1");
    EXPECT_EQ(RemitOrder::exchangeRate(full), "56.1");
    EXPECT_EQ(RemitOrder::fee(full), "2");

    const QJsonObject bare;
    EXPECT_EQ(RemitOrder::amountReceived(bare), "0");
    EXPECT_EQ(RemitOrder::payoutCurrency(bare, false), "");
    EXPECT_EQ(RemitOrder::payoutCurrency(bare, true), "USD");
    EXPECT_EQ(RemitOrder::amountPaid(bare), "0");
    EXPECT_EQ(RemitOrder::headlineAmount(QJsonObject { { "amount", "7" } }), "7");
    EXPECT_EQ(RemitOrder::receiver(bare, false), "Unknown");
    EXPECT_EQ(RemitOrder::receiver(bare, true), "-");
    EXPECT_EQ(RemitOrder::rowOrderNo(bare), "");
    EXPECT_EQ(RemitOrder::shownOrderNo(bare, "GT9"), "GT9");
    EXPECT_EQ(RemitOrder::exchangeRate(bare), "1.00");
    EXPECT_EQ(RemitOrder::fee(bare), "0");
    // An empty name does not fall back to first and last name.
    EXPECT_EQ(RemitOrder::receiver(QJsonObject { { "receiver_name", "" }, { "receiver_first_name", "Bo" } }, false),
        "Unknown");
    EXPECT_EQ(RemitOrder::receiver(QJsonObject { { "receiver_last_name", "Lee" } }, false), "Lee");
    EXPECT_EQ(RemitOrder::complianceStatus(bare), "pending");
}

TEST(RemitOrder, DatesKeepTheirOwnFieldsAndAccountsShowTheirEnds)
{
    const struct {
        const char* in;
        const char* out;
    } dates[] = {
        { "2024-03-05T07:08:09Z", "2024.03.05 07:08:09" },
        { "2024-03-05T23:08:09+08:00", "2024.03.05 23:08:09" },
        { "2024-03-05 07:08:09", "2024.03.05 07:08:09" },
        { "2024-12-31T01:02:03.456", "2024.12.31 01:02:03" },
        { "yesterday", "yesterday" },
    };
    for (const auto& d : dates)
        EXPECT_EQ(RemitOrder::formatDateTime(d.in, "-"), d.out) << d.in;
    EXPECT_EQ(RemitOrder::formatDateTime("", ""), "");
    EXPECT_EQ(RemitOrder::formatDateTime("", "-"), "-");

    EXPECT_EQ(RemitOrder::maskAccount("0123456789ABCDEF"), "****** 6789 CDEF");
    EXPECT_EQ(RemitOrder::maskAccount("012345678"), "** 2345 5678");
    EXPECT_EQ(RemitOrder::maskAccount("01234567"), "01234567");
    EXPECT_EQ(RemitOrder::maskAccount(""), "-");
}

TEST(RemitRecordText, StatusesByLowerCaseWithTheirColours)
{
    EXPECT_EQ(RemitRecordText::status("zh", "COMPLETED", false), "交易成功");
    EXPECT_EQ(RemitRecordText::status("zh", "completed", true), "已汇出");
    EXPECT_EQ(RemitRecordText::status("ko", "success", true), "송금 완료");
    EXPECT_EQ(RemitRecordText::status("en", "Bank_Processing", false), "Bank Processing");
    EXPECT_EQ(RemitRecordText::status("en", "ON_HOLD", false), "ON_HOLD");
    EXPECT_EQ(RemitRecordText::statusColor("Failed"), QColor("#EF4444"));
    EXPECT_EQ(RemitRecordText::statusColor("bank_processing"), QColor("#3B82F6"));
    EXPECT_EQ(RemitRecordText::statusColor("on_hold"), QColor("#6B7280"));
    EXPECT_EQ(RemitRecordText::compliance("ja", "Pending"), "補足待ち");
    EXPECT_EQ(RemitRecordText::compliance("en", "submitted"), "Under Review");
    EXPECT_EQ(RemitRecordText::complianceColor("approved"), QColor("#10B981"));
    EXPECT_EQ(RemitRecordText::compliance("en", "odd"), "odd");
    EXPECT_EQ(RemitRecordText::reviewBadges("zh").at(1).first, "审查通过");
    EXPECT_EQ(RemitRecordText::get("zh-CN", "historyTitle"), "速汇明细");
}

TEST(RemitRecordText, DocumentKindsInTheirOwnLanguagesAndEnglishForTheRest)
{
    const QList<QJsonObject> kinds = RemitRecordText::documentKinds();
    ASSERT_EQ(kinds.size(), 4);
    EXPECT_EQ(kinds.at(0).value("id").toString(), "work_certificate");
    const QJsonObject& work = kinds.at(0);
    const struct {
        const char* language;
        const char* base;
        QString text;
    } cases[] = {
        { "zh", "title", "从业相关证明" },
        { "en", "title", "Work Certificate" },
        { "ja", "title", "就業関連証明" },
        { "ko", "title", "재직 관련 증빙" },
        { "fr", "title", "Work Certificate" },
        { "zh-CN", "title", "Work Certificate" },
        { "ja", "desc",
            "就労許可証のスキャンまたは鮮明な写真\n在職証明・雇用契約などの就業関連資料を追加提出してください" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(RemitRecordText::documentText(work, c.base, c.language), c.text) << c.language << " " << c.base;
    EXPECT_EQ(RemitRecordText::documentText(kinds.at(3), "title", "en"), "Relationship Certificate");
    EXPECT_EQ(RemitRecordText::documentText(QJsonObject(), "title", "en"), QString());
}

TEST(RemitHistoryList, PagesByTwentyInEitherReplyForm)
{
    auto rows = [](int n, int from = 0) {
        QJsonArray a;
        for (int i = 0; i < n; ++i)
            a.append(QJsonObject { { "order_no", QString("GT%1").arg(from + i) } });
        return a;
    };
    auto reply
        = [](const QJsonValue& data, int code = 200) { return QJsonObject { { "code", code }, { "data", data } }; };

    RemitHistoryList list;
    list.applyFirstPage(reply(QJsonObject { { "list", rows(20) } }));
    EXPECT_EQ(list.transactions.size(), 20);
    EXPECT_TRUE(list.hasMore);
    list.isLoadingMore = true;
    EXPECT_FALSE(list.wantsNextPage());
    list.isLoadingMore = false;
    list.applyNextPage(reply(rows(5, 20)));
    EXPECT_EQ(list.transactions.size(), 25);
    EXPECT_EQ(list.currentPage, 2);
    EXPECT_FALSE(list.hasMore);
    EXPECT_FALSE(list.wantsNextPage());

    // A refusal or a reply without data changes nothing.
    list.applyFirstPage(reply(QJsonObject { { "list", rows(1) } }, 500));
    list.applyFirstPage(QJsonObject { { "code", 200 } });
    EXPECT_EQ(list.transactions.size(), 25);

    // A plain list leaves "more" as it was; an empty next page ends it.
    RemitHistoryList plain;
    plain.applyFirstPage(reply(rows(3)));
    EXPECT_EQ(plain.transactions.size(), 3);
    EXPECT_TRUE(plain.hasMore);
    plain.applyNextPage(reply(QJsonObject { { "list", QJsonArray() } }));
    EXPECT_FALSE(plain.hasMore);
    EXPECT_EQ(plain.currentPage, 1);
    // A short map-form first page shows there is no more.
    RemitHistoryList shortPage;
    shortPage.applyFirstPage(reply(QJsonObject { { "list", rows(19) } }));
    EXPECT_FALSE(shortPage.hasMore);
}

TEST(ComplianceUploads, KeepsFirstUploadOrderAndChecksFilesByContent)
{
    ComplianceUploads uploads;
    EXPECT_FALSE(uploads.anyFile());
    uploads.setFile("invoice", "F1");
    uploads.setFile("fund_source", "");
    uploads.removeFile("invoice");
    EXPECT_FALSE(uploads.hasFile("invoice"));
    EXPECT_TRUE(uploads.hasFile("fund_source")); // an empty reference is a file too
    uploads.setFile("work_certificate", "F3");
    uploads.setFile("invoice", "F4");
    const QList<std::pair<QString, QString>> expected { { "invoice", "F4" }, { "fund_source", "" },
        { "work_certificate", "F3" } };
    EXPECT_EQ(uploads.answers(), expected);
    uploads.setUploading("invoice", true);
    EXPECT_TRUE(uploads.isUploading("invoice"));
    uploads.setUploading("invoice", false);
    EXPECT_FALSE(uploads.isUploading("invoice"));

    const QString dir = testsupport::home();
    auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile f(QDir(dir).filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    const QByteArray jpeg = QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(100, 'x');
    const QByteArray png = QByteArray("\x89PNG\r\n\x1A\n", 8) + QByteArray(100, 'x');
    Config::instance().set(QStringLiteral("finance.uploadMaxBytes"), 200);
    EXPECT_EQ(ComplianceUploads::checkFile(write("a.jpg", jpeg)), std::nullopt);
    EXPECT_EQ(ComplianceUploads::checkFile(write("b.png", png)), std::nullopt);
    EXPECT_EQ(ComplianceUploads::checkFile(write("c.jpg", "%PDF-1.7 not an image")),
        ComplianceUploads::FileProblem::WrongType);
    EXPECT_EQ(ComplianceUploads::checkFile(write("d.jpg", jpeg + QByteArray(200, 'x'))),
        ComplianceUploads::FileProblem::TooLarge);
    EXPECT_EQ(
        ComplianceUploads::checkFile(QDir(dir).filePath("missing.jpg")), ComplianceUploads::FileProblem::Unreadable);
    Config::instance().reload();
}
