// The remittance history, detail and compliance pages against the finance
// fake: from the wizard's "History" chip to an order's detail, the documents
// uploaded and submitted, the detail reloaded; paging, an order without a
// number, a detail that fails; the pick and upload failures and file checks.
#include "FinanceRun.h"
#include "api/TolvanaApiService.h"
#include "kyc/GlobalRemitCompliancePage.h"
#include "kyc/GlobalRemitDetailPage.h"
#include "kyc/GlobalRemitHistoryList.h"
#include "kyc/GlobalRemitHistoryPage.h"
#include "kyc/GlobalRemitPage.h"
#include "shell/LanguageService.h"
#include "ui/PullToRefresh.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QListView>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QUuid>

using financerun::FinanceRun;
using financerun::kFinance;
using financerun::kUser;

namespace {

// Books a remittance for the signed-in user as the wizard would.
QString book(FinanceRun& run, const QString& amount, const QString& account = QStringLiteral("6222000011112222"))
{
    const shellapi::JsonMembers body { { "payout_currency", "CNY" }, { "transfer_amount", amount },
        { "request_id", QUuid::createUuid().toString() }, { "receiver_first_name", "Bo" },
        { "receiver_last_name", "Lee" }, { "receiver_bank_account_number", account } };
    auto task = run.in([&] { return shellapi::TolvanaApiService::instance().createTransaction(body); });
    EXPECT_EQ(QCoro::waitFor(std::move(task)).body.value("code").toInt(), 200);
    return run.finance.remittanceOrders().last();
}

QString writeFile(const QString& name, const QByteArray& bytes)
{
    QFile f(QDir(testsupport::home()).filePath(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return f.fileName();
}

QByteArray jpegBytes(int size = 64)
{
    return QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(size, '\x11');
}

struct Picker {
    QVariant answer;
    bool fails = false;
    // How the host fails the pick: the user cancelled, unless set.
    QString failCode = QStringLiteral("PICK_FAILED");
    QString failMessage = QStringLiteral("用户取消选择图片");
    int calls = 0;
    QString lastSource;
    void serve(FinanceRun& run)
    {
        run.host.serve(kFinance, QStringLiteral("pickImage"), [this](const QVariant& args, veneer::MethodReply reply) {
            ++calls;
            lastSource = args.toMap().value("source").toString();
            if (fails)
                reply.error(failCode, failMessage);
            else
                reply.success(answer);
        });
    }
};

// Taps a document's tile and picks from the gallery.
void pick(FinanceRun& run, const QString& id)
{
    run.click("remitDocs.tile." + id);
    ASSERT_TRUE(testsupport::runUntil([&] { return run.find<QPushButton>("remitDocs.gallery") != nullptr; }));
    run.click("remitDocs.gallery");
}

} // namespace

TEST(GlobalRemitHistory, WizardHistoryToDetailToDocumentsAndBack)
{
    testsupport::VirtualTime time;
    FinanceRun run;
    run.finance.ledger().setBalance(kUser, "USD", "500");
    run.in([] { shell::ShellContext::languageService().syncLanguage(QStringLiteral("en")); });
    run.start<QWidget>([] { return new QLabel("finance home"); });
    book(run, "80");
    const QString no = book(run, "100");
    run.finance.setOpenRfis(no, QJsonArray { QJsonObject { { "rfiId", "invoice" } } });

    auto* wizard = run.in([] { return new kyc::GlobalRemitPage(); });
    run.root->push(wizard);
    ASSERT_TRUE(testsupport::runUntil([&] { return !wizard->isLoading(); }));
    EXPECT_EQ(run.find<QPushButton>("remit.history")->text(), "History");
    run.click("remit.history");
    auto* history = run.top<kyc::GlobalRemitHistoryPage>();
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->language(), "en");
    ASSERT_TRUE(testsupport::runUntil([&] { return !history->isLoading(); }));
    EXPECT_EQ(run.text("remitHistory.title"), "Remittance History");
    auto* list = run.find<QListView>("remitHistory.list");
    ASSERT_EQ(list->model()->rowCount(), 2) << "two orders, no spinner row after a short page";
    EXPECT_EQ(
        list->model()->index(0, 0).data(kyc::GlobalRemitHistoryModel::Order).value<QJsonObject>().value("order_no"),
        no);
    testsupport::screenshot(history, QStringLiteral("remit-history"));

    emit list->clicked(list->model()->index(0, 0));
    auto* detail = run.top<kyc::GlobalRemitDetailPage>();
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(testsupport::runUntil([&] { return !detail->isLoading() && detail->compliance(); }));
    EXPECT_EQ(run.text("remitDetail.title"), "Remittance Detail");
    EXPECT_EQ(run.text("remitDetail.received"), "100 CNY");
    EXPECT_EQ(run.text("remitDetail.receiver"), "Bo Lee");
    EXPECT_EQ(run.text("remitDetail.account"), "****** 0011 2222");
    EXPECT_EQ(run.text("remitDetail.status"), "Pending");
    EXPECT_EQ(run.text("remitDetail.orderNo"), "Order No：" + no);
    EXPECT_EQ(run.text("remitDetail.complianceStatus"), "Pending");
    testsupport::screenshot(detail, QStringLiteral("remit-detail"));

    Picker picker;
    picker.answer = writeFile("invoice.jpg", jpegBytes());
    picker.serve(run);
    run.click("remitDetail.submitDocuments");
    auto* documents = run.top<kyc::GlobalRemitCompliancePage>();
    ASSERT_NE(documents, nullptr);
    EXPECT_EQ(run.text("remitDocs.title"), "Document Submission");
    EXPECT_FALSE(run.find<QPushButton>("remitDocs.submit")->isEnabled());
    pick(run, "invoice");
    ASSERT_TRUE(testsupport::runUntil([&] { return documents->uploads().hasFile("invoice"); }));
    EXPECT_EQ(picker.lastSource, "gallery");
    ASSERT_EQ(run.finance.uploads().size(), 1);
    EXPECT_EQ(run.finance.uploads().first().value("file_name").toString(), "invoice.jpg");
    EXPECT_EQ(run.finance.uploads().first().value("category").toString(), "globalTransfer");
    EXPECT_TRUE(run.find<QPushButton>("remitDocs.submit")->isEnabled());
    testsupport::screenshot(documents, QStringLiteral("remit-documents"));

    run.click("remitDocs.submit");
    ASSERT_TRUE(testsupport::runUntil([&] { return run.root->top() == detail; }));
    EXPECT_EQ(run.toast(), "Submitted successfully");
    const QJsonArray answers = run.finance.submittedRfis(no);
    ASSERT_EQ(answers.size(), 1);
    EXPECT_EQ(answers.first().toObject().value("rfiId").toString(), "invoice");
    EXPECT_EQ(answers.first().toObject().value("rfiValue").toString(), "F1");
    // The detail reloads: under review now, and no way back to the documents.
    ASSERT_TRUE(testsupport::runUntil(
        [&] { return !detail->isLoading() && run.text("remitDetail.complianceStatus") == "Under Review"; }));
    EXPECT_EQ(run.find<QPushButton>("remitDetail.submitDocuments"), nullptr);
}

TEST(GlobalRemitHistory, PagesOnScrollAndRefusesRowsWithoutANumber)
{
    FinanceRun run;
    run.finance.ledger().setBalance(kUser, "USD", "5000");
    run.start<QWidget>([] { return new QLabel("wizard"); });
    for (int i = 0; i < 25; ++i)
        book(run, QString::number(100 + i));
    auto* history = run.in([] { return new kyc::GlobalRemitHistoryPage("zh"); });
    run.root->push(history);
    ASSERT_TRUE(testsupport::runUntil([&] { return !history->isLoading(); }));
    auto* list = run.find<QListView>("remitHistory.list");
    EXPECT_EQ(list->model()->rowCount(), 21) << "twenty rows and the spinner row";
    const int pages = run.requestsTo("/api/transaction/list");
    // The next page comes as the person nears the end, 200 points before it,
    // not only once the list stops at its bottom.
    QScrollBar* bar = list->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 400) << "the window shows only part of twenty rows";
    bar->setValue(bar->maximum() - 260);
    testsupport::drainEvents();
    EXPECT_EQ(run.requestsTo("/api/transaction/list"), pages) << "still well above the end";
    bar->setValue(bar->maximum() - 150);
    ASSERT_TRUE(testsupport::runUntil([&] { return history->list().currentPage == 2; }));
    EXPECT_EQ(run.requestsTo("/api/transaction/list"), pages + 1);
    EXPECT_EQ(run.requests("/api/transaction/list").last().query.queryItemValue("page"), "2");
    testsupport::drainEvents();
    EXPECT_EQ(list->model()->rowCount(), 25);
    EXPECT_FALSE(history->list().hasMore);

    // A row without an order number opens nothing.
    const QByteArray odd = QJsonDocument(
        QJsonObject { { "code", 200 }, { "data", QJsonArray { QJsonObject { { "transfer_amount", "5" } } } } })
                               .toJson();
    run.finance.failNext("/api/transaction/list", 200, odd);
    auto* other = run.in([] { return new kyc::GlobalRemitHistoryPage("en"); });
    run.root->push(other);
    ASSERT_TRUE(testsupport::runUntil([&] { return !other->isLoading(); }));
    auto* otherList = other->findChild<QListView*>("remitHistory.list");
    ASSERT_EQ(otherList->model()->rowCount(), 2) << "a plain list leaves the spinner row";
    emit otherList->clicked(otherList->model()->index(0, 0));
    EXPECT_EQ(run.toast(), "Invalid order number");
    EXPECT_EQ(run.root->top(), other);

    // An empty first page shows the empty state.
    run.finance.failNext("/api/transaction/list", 200,
        QJsonDocument(QJsonObject { { "code", 200 }, { "data", QJsonObject { { "list", QJsonArray() } } } }).toJson());
    auto* empty = run.in([] { return new kyc::GlobalRemitHistoryPage("en"); });
    run.root->push(empty);
    ASSERT_TRUE(testsupport::runUntil([&] { return !empty->isLoading(); }));
    EXPECT_TRUE(empty->findChild<QLabel*>("remitHistory.empty")->isVisible());
    EXPECT_EQ(empty->findChild<QLabel*>("remitHistory.empty")->text(), "No remittance records");
    testsupport::screenshot(empty, QStringLiteral("remit-history-empty"));
    // Pulled down, the empty state asks again and shows the orders there are now.
    QWidget* viewport = empty->findChild<QScrollArea*>("remitHistory.emptyArea")->viewport();
    const auto mouse = [viewport](QEvent::Type type, int y) {
        QMouseEvent event(type, QPointF(40, y), viewport->mapToGlobal(QPointF(40, y)), Qt::LeftButton,
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &event);
    };
    mouse(QEvent::MouseButtonPress, 10);
    mouse(QEvent::MouseMove, 10 + PullToRefresh::kDistance + 4);
    mouse(QEvent::MouseButtonRelease, 10 + PullToRefresh::kDistance + 4);
    ASSERT_TRUE(testsupport::runUntil(
        [&] { return !empty->isLoading() && empty->findChild<QListView*>("remitHistory.list")->isVisible(); }));
    EXPECT_EQ(empty->findChild<QListView*>("remitHistory.list")->model()->rowCount(), 21);

    // A list that does not come, or comes refused, is no "no records":
    // the failed load, and its retry loads the orders.
    for (const bool codeOnly : { false, true }) {
        SCOPED_TRACE(codeOnly);
        if (codeOnly)
            run.finance.failNextWithCode("/api/transaction/list", 500);
        else
            run.finance.failNext("/api/transaction/list", 503);
        auto* failing = run.in([] { return new kyc::GlobalRemitHistoryPage("en"); });
        run.root->push(failing);
        ASSERT_TRUE(testsupport::runUntil([&] { return !failing->isLoading(); }));
        QWidget* failed = failing->findChild<QWidget*>("remitHistory.failed");
        ASSERT_TRUE(failed && failed->isVisible());
        EXPECT_FALSE(failing->findChild<QLabel*>("remitHistory.empty")->isVisible());
        failed->findChild<QPushButton*>("status.button")->click();
        ASSERT_TRUE(testsupport::runUntil(
            [&] { return !failing->isLoading() && failing->findChild<QListView*>("remitHistory.list")->isVisible(); }));
        EXPECT_EQ(failing->findChild<QListView*>("remitHistory.list")->model()->rowCount(), 21);
    }
}

// A failed compliance check is told and asked again: the documents it asks
// for can then be sent.
TEST(GlobalRemitDetail, AFailedComplianceCheckIsToldAndItsRetryOffersTheDocuments)
{
    for (const bool codeOnly : { false, true }) {
        SCOPED_TRACE(codeOnly);
        FinanceRun run;
        run.finance.ledger().setBalance(kUser, "USD", "500");
        run.start<QWidget>([] { return new QLabel("history"); });
        const QString no = book(run, "100");
        run.finance.setOpenRfis(no, QJsonArray { QJsonObject { { "rfiId", "invoice" } } });
        if (codeOnly)
            run.finance.failNextWithCode("/api/transaction/checkCompliance", 500);
        else
            run.finance.failNext("/api/transaction/checkCompliance", 503);
        auto* detail = run.in([&] { return new kyc::GlobalRemitDetailPage(no, "en"); });
        run.root->push(detail);
        ASSERT_TRUE(testsupport::runUntil([&] { return !detail->isLoading(); }));
        QWidget* failed = run.find<QWidget>("remitDetail.complianceFailed");
        ASSERT_TRUE(failed && failed->isVisible());
        EXPECT_EQ(run.find<QPushButton>("remitDetail.submitDocuments"), nullptr);
        failed->findChild<QPushButton*>("status.button")->click();
        ASSERT_TRUE(testsupport::runUntil([&] { return run.find<QPushButton>("remitDetail.submitDocuments"); }));
        EXPECT_EQ(run.text("remitDetail.complianceStatus"), "Pending");
    }
}

TEST(GlobalRemitDetail, AFailedLoadOffersRetryAndOnlyTheExactPendingOpensDocuments)
{
    FinanceRun run;
    run.finance.ledger().setBalance(kUser, "USD", "500");
    run.start<QWidget>([] { return new QLabel("history"); });
    // "Pending" reads as pending but opens nothing: the button needs the exact word.
    const QString no = book(run, "100");
    run.finance.setComplianceStatus(no, "Pending");
    auto* pending = run.in([&] { return new kyc::GlobalRemitDetailPage(no, "en"); });
    run.root->push(pending);
    ASSERT_TRUE(testsupport::runUntil([&] { return !pending->isLoading() && pending->compliance(); }));
    EXPECT_EQ(run.text("remitDetail.complianceStatus"), "Pending");
    EXPECT_EQ(run.find<QPushButton>("remitDetail.submitDocuments"), nullptr);
    EXPECT_EQ(run.text("remitDetail.notice"),
        "To comply with regulatory requirements, please submit the following documents:");
    run.click("remitDetail.back");
    ASSERT_TRUE(testsupport::runUntil([&] { return run.root->depth() == 1; }));

    auto* detail = run.in([] { return new kyc::GlobalRemitDetailPage("GT/../404", "ko"); });
    run.root->push(detail);
    ASSERT_TRUE(testsupport::runUntil([&] { return !detail->isLoading(); }));
    EXPECT_FALSE(detail->detail());
    EXPECT_EQ(run.text("remitDetail.errorMessage"), "로드 실패");
    auto requests = [&] {
        int n = 0;
        for (const auto& r : run.server.requests())
            n += r.path.endsWith("/detail");
        return n;
    };
    const int before = requests();
    run.click("remitDetail.retry");
    ASSERT_TRUE(testsupport::runUntil([&] { return requests() == before + 1 && !detail->isLoading(); }));
    EXPECT_TRUE(run.find<QPushButton>("remitDetail.retry")->isVisible());
}

TEST(GlobalRemitCompliancePage, PickFailuresFileChecksAndRefusals)
{
    // Before the run: its navigator reports the page's close when it goes.
    bool closed = false;
    FinanceRun run;
    run.finance.ledger().setBalance(kUser, "USD", "500");
    run.start<QWidget>([] { return new QLabel("detail"); });
    const QString no = book(run, "100");
    Picker picker;
    picker.serve(run);
    auto* page = run.in([&] { return new kyc::GlobalRemitCompliancePage(no, "en"); });
    run.root->push(page, [&](const QVariant&) { closed = true; });

    // A cancelled picker is no failure; a picker that fails otherwise is told.
    picker.fails = true;
    pick(run, "work_certificate");
    ASSERT_TRUE(
        testsupport::runUntil([&] { return picker.calls == 1 && !page->uploads().isUploading("work_certificate"); }));
    EXPECT_EQ(run.toast(), "") << "a cancel says nothing";
    picker.failCode = QStringLiteral("PICK_IN_PROGRESS");
    picker.failMessage = QStringLiteral("已有图片选择任务进行中");
    pick(run, "work_certificate");
    ASSERT_TRUE(
        testsupport::runUntil([&] { return picker.calls == 2 && !page->uploads().isUploading("work_certificate"); }));
    EXPECT_EQ(run.toast(), "Image picker not implemented yet");
    picker.fails = false;
    // Several paths at once: the document takes the first.
    const QString first = writeFile("a.jpg", jpegBytes());
    picker.answer = QVariantList { first, writeFile("b.jpg", jpegBytes()) };
    pick(run, "work_certificate");
    ASSERT_TRUE(testsupport::runUntil([&] { return page->uploads().hasFile("work_certificate"); }));
    ASSERT_EQ(run.finance.uploads().size(), 1);
    EXPECT_EQ(run.finance.uploads().first().value("file_name").toString(), "a.jpg");
    run.click("remitDocs.remove.work_certificate");

    // Too large, or not an image: refused before anything is sent.
    Config::instance().set(QStringLiteral("finance.uploadMaxBytes"), 1024 * 1024);
    picker.answer = writeFile("big.jpg", jpegBytes(1024 * 1024));
    pick(run, "fund_source");
    ASSERT_TRUE(
        testsupport::runUntil([&] { return picker.calls == 4 && !page->uploads().isUploading("fund_source"); }));
    EXPECT_EQ(run.toast(), "Upload failed: File too large (max 1 MB)");
    picker.answer = writeFile("statement.jpg", "%PDF-1.7\n");
    pick(run, "fund_source");
    ASSERT_TRUE(
        testsupport::runUntil([&] { return picker.calls == 5 && !page->uploads().isUploading("fund_source"); }));
    EXPECT_EQ(run.toast(), "Upload failed: Only JPEG or PNG images are supported");
    EXPECT_EQ(run.finance.uploads().size(), 1) << "only the first of the several";
    EXPECT_FALSE(page->uploads().anyFile());

    // A refused re-upload keeps the earlier reference.
    picker.answer = writeFile("ok.jpg", jpegBytes());
    pick(run, "relationship");
    ASSERT_TRUE(testsupport::runUntil([&] { return page->uploads().hasFile("relationship"); }));
    run.finance.failNextWithCode("/api/file/upload", 500, "storage full");
    pick(run, "relationship");
    ASSERT_TRUE(
        testsupport::runUntil([&] { return picker.calls == 7 && !page->uploads().isUploading("relationship"); }));
    EXPECT_EQ(run.toast(), "Upload failed: Exception: storage full");
    EXPECT_EQ(page->uploads().answers().first().second, "F2");

    // Removing the only file disables "Submit"; a refused submission keeps the page.
    run.click("remitDocs.remove.relationship");
    EXPECT_FALSE(run.find<QPushButton>("remitDocs.submit")->isEnabled());
    pick(run, "relationship");
    ASSERT_TRUE(testsupport::runUntil([&] { return page->uploads().hasFile("relationship"); }));
    run.finance.failNextWithCode("/api/transaction/submitRfi", 400, "order closed");
    run.click("remitDocs.submit");
    ASSERT_TRUE(testsupport::runUntil([&] { return !page->isSubmitting() && !run.toast().isEmpty(); }));
    EXPECT_EQ(run.toast(), "Submit failed: Exception: order closed");
    EXPECT_FALSE(closed);
    EXPECT_TRUE(run.find<QPushButton>("remitDocs.submit")->isEnabled());

    // While a document uploads "Submit" waits for it, so it is not sent without it.
    run.server.holdAnswers(QStringLiteral("/api/file/upload"));
    picker.answer = writeFile("fund.jpg", jpegBytes());
    pick(run, "fund_source");
    ASSERT_TRUE(testsupport::runUntil([&] { return run.server.heldCount(QStringLiteral("/api/file/upload")) == 1; }));
    EXPECT_FALSE(run.find<QPushButton>("remitDocs.submit")->isEnabled());
    run.server.releaseAnswers(QStringLiteral("/api/file/upload"));
    ASSERT_TRUE(testsupport::runUntil([&] { return page->uploads().hasFile("fund_source"); }));
    EXPECT_TRUE(run.find<QPushButton>("remitDocs.submit")->isEnabled());
}

TEST(GlobalRemitDetail, APageClosedWhileItsComplianceLoadsIsNotWrittenTo)
{
    FinanceRun run;
    run.finance.ledger().setBalance(kUser, "USD", "500");
    run.start<QWidget>([] { return new QLabel("history"); });
    const QString no = book(run, "100");
    const QString path = QStringLiteral("/api/transaction/checkCompliance");
    run.server.holdAnswers(path);
    QPointer<kyc::GlobalRemitDetailPage> closing = run.in([&] { return new kyc::GlobalRemitDetailPage(no, "en"); });
    auto* staying = run.in([&] { return new kyc::GlobalRemitDetailPage(no, "en"); });
    run.root->push(staying);
    ASSERT_TRUE(testsupport::runUntil([&] { return run.server.heldCount(path) == 2; }));
    delete closing.data();
    run.server.releaseAnswers(path);
    // Both answers go out together: once the open page has its own, the closed
    // page's coroutine has had its answer too and left without touching it.
    ASSERT_TRUE(testsupport::runUntil([&] { return !staying->isLoading() && staying->compliance(); }));
    testsupport::drainEvents();
    EXPECT_TRUE(closing.isNull());
}
