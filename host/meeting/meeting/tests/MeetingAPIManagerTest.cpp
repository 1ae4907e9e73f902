// The host's meeting client against the loopback meeting server.
#include "meeting/meeting/MeetingAPIManager.h"

#include "FakeMeetingServer.h"
#include "app/LanguageManager.h"
#include "harness/TestSupport.h"
#include "im/base/AppHooks.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

using testsupport::runUntil;

namespace {

struct CountingListener : MeetingChangeListener {
    std::function<void()> onChange;
    int calls = 0;
    void onMeetingListChanged() override
    {
        ++calls;
        if (onChange)
            onChange();
    }
};

class MeetingAPIManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(listening);
        // The errors carry the app's texts, in Chinese.
        LanguageManager::sharedManager().setLanguage(LanguageManager::Chinese);
        LanguageManager::provideAppTexts();
    }
    void TearDown() override
    {
        AppHooks::setLocalizedStringProvider({});
        LanguageManager::sharedManager().setLanguage(LanguageManager::Chinese);
    }

    // Runs an operation and waits for its one completion.
    template <typename Result, typename Start> Result await(Start start)
    {
        std::optional<Result> result;
        int calls = 0;
        start([&](auto... args) {
            ++calls;
            result = Result { args... };
        });
        EXPECT_TRUE(runUntil([&] { return calls > 0; }));
        testsupport::drainEvents();
        EXPECT_EQ(calls, 1);
        return result.value_or(Result {});
    }

    struct ListResult {
        std::optional<MeetingAPIManager::MeetingList> list;
        MeetingAPIManager::Error error;
    };
    struct MeetingResult {
        std::shared_ptr<MeetingInfo> meeting;
        MeetingAPIManager::Error error;
    };
    struct DeleteResult {
        bool success = false;
        MeetingAPIManager::Error error;
    };

    ListResult fetch()
    {
        return await<ListResult>(
            [&](auto done) { api.fetchMeetingsFromServerWithCompletion(QStringLiteral("42"), done); });
    }
    MeetingResult create(
        const QString& name, const QString& hostId, qint64 start, const std::optional<QString>& password = {})
    {
        return await<MeetingResult>([&](auto done) {
            api.createMeetingWithName(name, std::nullopt, start, 45, password.has_value(), password, hostId,
                QStringLiteral("Ann"), std::nullopt, done);
        });
    }
    DeleteResult remove(const QString& id, const std::optional<QString>& hostId)
    {
        return await<DeleteResult>([&](auto done) { api.deleteMeetingWithId(id, hostId, done); });
    }
    MeetingResult join(const QString& roomId, const QString& userId)
    {
        return await<MeetingResult>([&](auto done) {
            api.joinMeetingWithRoomId(roomId, userId, QStringLiteral("Bo"), QStringLiteral("http://a/b.png"), done);
        });
    }
    QString lastError(const MeetingAPIManager::Error& e) { return e ? e->localizedDescription : QString(); }

    fakemeeting::FakeMeetingServer server;
    bool listening = server.listen();
    MeetingAPIManager api { server.apiBaseUrl() };
    testsupport::VirtualTime time;
};

} // namespace

TEST_F(MeetingAPIManagerTest, CreateListDetailJoinAndDeleteKeepTheCache)
{
    CountingListener listener;
    api.addListener(&listener);
    api.addListener(&listener);
    EXPECT_EQ(api.listeners().size(), 1);

    // Listeners run before the completion.
    int listenerCallsAtCompletion = -1;
    std::shared_ptr<MeetingInfo> created;
    api.createMeetingWithName(QStringLiteral("Sync"), QStringLiteral(""), time.clock().nowMs() + 600000, 45, true,
        QStringLiteral("s3cret"), QStringLiteral("42"), QStringLiteral("Ann"), std::nullopt,
        [&](const auto& meeting, const auto& error) {
            EXPECT_FALSE(error);
            created = meeting;
            listenerCallsAtCompletion = listener.calls;
        });
    ASSERT_TRUE(runUntil([&] { return created != nullptr; }));
    EXPECT_EQ(listenerCallsAtCompletion, 1);
    EXPECT_EQ(created->meetingName(), "Sync");
    EXPECT_EQ(created->hostId(), "42");
    EXPECT_FALSE(created->toDictionary().contains(QStringLiteral("password")))
        << "the server never returns the password";
    EXPECT_EQ(api.meetings().size(), 1);

    const auto posted = server.requestsTo(QStringLiteral("POST"), QStringLiteral("/meetings"));
    ASSERT_EQ(posted.size(), 1);
    EXPECT_EQ(posted[0].header("content-type"), "application/json");
    EXPECT_TRUE(posted[0].header("authorization").isEmpty());
    const QJsonObject body = QJsonDocument::fromJson(posted[0].body).object();
    EXPECT_EQ(body.value(QStringLiteral("description")), QJsonValue(QString()));
    EXPECT_EQ(body.value(QStringLiteral("password")).toString(), "s3cret");
    EXPECT_EQ(body.value(QStringLiteral("duration")).toInt(), 45);
    EXPECT_FALSE(body.contains(QStringLiteral("host_avatar")));

    // A list replaces the cache with the server's meetings, in its order.
    server.createRoom(QStringLiteral("v1"), QStringLiteral("7"));
    const auto listed = fetch();
    ASSERT_TRUE(listed.list);
    EXPECT_EQ(listed.list->size(), 2);
    EXPECT_EQ(api.meetings().size(), 2);
    EXPECT_EQ(listener.calls, 2);
    EXPECT_EQ(server.requestsTo(QStringLiteral("GET"), QStringLiteral("/meetings"))
                  .last()
                  .query.queryItemValue(QStringLiteral("user_id")),
        "42");

    // A detail replaces the cached record of that id, without telling listeners.
    const auto detail
        = await<MeetingResult>([&](auto done) { api.fetchMeetingDetailWithId(created->meetingId(), done); });
    ASSERT_TRUE(detail.meeting);
    EXPECT_EQ(api.getMeetingWithId(created->meetingId()), detail.meeting);
    EXPECT_EQ(api.meetings().size(), 2);
    EXPECT_EQ(listener.calls, 2);

    // The meeting asks for a password: the server keeps out a guest who never
    // gave it. Its host comes in, and joining twice adds the participant
    // once; listeners hear of both joins.
    const QString room = detail.meeting->roomId();
    join(room, QStringLiteral("9"));
    EXPECT_TRUE(detail.meeting->participants().isEmpty());
    const int heard = listener.calls;
    EXPECT_EQ(join(room, QStringLiteral("42")).meeting, detail.meeting);
    EXPECT_EQ(join(room, QStringLiteral("42")).meeting, detail.meeting);
    ASSERT_EQ(detail.meeting->participants().size(), 1);
    EXPECT_EQ(detail.meeting->participants()[0]->avatar(), "http://a/b.png");
    EXPECT_EQ(listener.calls, heard + 2);
    EXPECT_FALSE(join(QStringLiteral("nowhere"), QStringLiteral("9")).meeting);
    EXPECT_EQ(listener.calls, heard + 2);

    // Only the host deletes; the server's refusal text comes back.
    const auto refused = remove(created->meetingId(), QStringLiteral("7"));
    EXPECT_FALSE(refused.success);
    EXPECT_EQ(lastError(refused.error), "only the host may delete the meeting");
    EXPECT_EQ(refused.error->domain, "MeetingAPIManager");
    EXPECT_EQ(refused.error->code, -1);
    EXPECT_EQ(api.meetings().size(), 2);

    const auto deleted = remove(created->meetingId(), QStringLiteral("42"));
    EXPECT_TRUE(deleted.success);
    EXPECT_FALSE(deleted.error);
    EXPECT_FALSE(api.getMeetingWithId(created->meetingId()));
    EXPECT_EQ(listener.calls, heard + 3);
    const auto deletes
        = server.requestsTo(QStringLiteral("DELETE"), QStringLiteral("/meetings/") + created->meetingId());
    ASSERT_EQ(deletes.size(), 2);
    EXPECT_EQ(deletes[1].query.toString(), "host_id=42");

    // Removing the listener, or destroying it, stops the calls.
    api.removeListener(&listener);
    fetch();
    EXPECT_EQ(listener.calls, 5);
    {
        CountingListener gone;
        api.addListener(&gone);
    }
    EXPECT_TRUE(api.listeners().isEmpty());
    fetch();
}

TEST_F(MeetingAPIManagerTest, IdsAreEncodedAndAnEmptyHostIdSendsNoQuery)
{
    remove(QStringLiteral("a/b c"), QStringLiteral("x&y=z"));
    remove(QStringLiteral("m9"), QString());
    remove(QStringLiteral("m9"), std::nullopt);
    const auto requests = server.http().requests();
    ASSERT_EQ(requests.size(), 3);
    EXPECT_EQ(requests[0].target, "/api/meetings/a%2Fb%20c?host_id=x%26y%3Dz");
    EXPECT_EQ(requests[1].target, "/api/meetings/m9");
    EXPECT_EQ(requests[2].target, "/api/meetings/m9");
}

TEST_F(MeetingAPIManagerTest, RepliesThatFailOrCannotBeRead)
{
    const qint64 now = time.clock().nowMs();
    create(QStringLiteral("kept"), QStringLiteral("42"), now);
    CountingListener listener;
    api.addListener(&listener);

    const struct {
        const char* name;
        int status;
        QByteArray body;
        const char* error; // empty: success
        int cached; // the cache's size afterwards
    } lists[] = {
        { "an error page", 500, "<html>oops</html>", "获取失败", 1 },
        { "a refusal with a text", 200, R"({"success": false, "error": "busy"})", "busy", 1 },
        { "a refusal without one", 200, R"({"success": false})", "获取失败", 1 },
        { "JSON that is not an object", 200, "[1, 2]", "解析失败", 1 },
        { "data that is a text", 200, R"({"success": true, "data": "x"})", "解析失败", 1 },
        { "data that is null", 200, R"({"success": true, "data": null})", "解析失败", 1 },
        { "records among junk", 200, R"({"success": true, "data": [{"id": "a"}, 3, {"id": "b"}]})", "", 2 },
        { "no data", 200, R"({"success": true})", "", 0 },
        { "data that is an object", 200, R"({"success": true, "data": {"id": "a"}})", "", 0 },
    };
    for (const auto& c : lists) {
        create(QStringLiteral("kept"), QStringLiteral("42"), now); // a cache that is not empty
        const qsizetype before = api.meetings().size();
        const int calls = listener.calls;
        server.failNext(QStringLiteral("/meetings"), c.status, c.body);
        const auto result = fetch();
        EXPECT_EQ(lastError(result.error), QString::fromUtf8(c.error)) << c.name;
        if (*c.error) {
            EXPECT_FALSE(result.list) << c.name;
            EXPECT_EQ(api.meetings().size(), before) << c.name;
            EXPECT_EQ(listener.calls, calls) << c.name;
        } else {
            ASSERT_TRUE(result.list) << c.name;
            EXPECT_EQ(api.meetings().size(), c.cached) << c.name;
            EXPECT_EQ(result.list->size(), c.cached) << c.name;
            EXPECT_EQ(listener.calls, calls + 1) << c.name;
            if (c.cached == 2) {
                EXPECT_EQ(api.meetings()[1]->meetingId(), "b") << "the server's order is kept";
            }
        }
    }

    // Create, detail and delete give their own default texts.
    server.failNext(QStringLiteral("/meetings"), 502, "Bad gateway");
    EXPECT_EQ(lastError(create(QStringLiteral("x"), QStringLiteral("42"), now).error), "创建失败");
    server.failNext(QStringLiteral("/meetings/zz"), 502, "Bad gateway");
    EXPECT_EQ(lastError(await<MeetingResult>([&](auto done) {
        api.fetchMeetingDetailWithId(QStringLiteral("zz"), done);
    }).error),
        "获取失败");
    server.failNext(QStringLiteral("/meetings/zz"), 502, "Bad gateway");
    EXPECT_EQ(lastError(remove(QStringLiteral("zz"), QStringLiteral("42")).error), "删除失败");
    server.failNext(QStringLiteral("/meetings/zz"), 200, "[]");
    EXPECT_EQ(lastError(remove(QStringLiteral("zz"), QStringLiteral("42")).error), "解析失败");

    // A success whose data makes no record: neither record nor error, cache unchanged.
    const qsizetype before = api.meetings().size();
    server.failNext(QStringLiteral("/meetings"), 201, R"({"success": true, "data": "x"})");
    const auto odd = create(QStringLiteral("x"), QStringLiteral("42"), now);
    EXPECT_FALSE(odd.meeting);
    EXPECT_FALSE(odd.error);
    EXPECT_EQ(api.meetings().size(), before);
}

TEST_F(MeetingAPIManagerTest, AQuickMeetingIsNamedInChineseWhateverTheLanguage)
{
    // The server keeps the name and shows it to everyone: it does not follow
    // the creator's language.
    LanguageManager::sharedManager().setLanguage(LanguageManager::English);
    const auto made = await<MeetingResult>([&](auto done) {
        api.quickCreateMeetingWithHostId(QStringLiteral("42"), QStringLiteral("Ann"), std::nullopt, done);
    });
    ASSERT_TRUE(made.meeting);
    EXPECT_EQ(made.meeting->meetingName(), "Ann的会议");
    const auto sent = server.requestsTo(QStringLiteral("POST"), QStringLiteral("/meetings"));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(QJsonDocument::fromJson(sent.at(0).body)["description"].toString(), "快速会议");

    // The errors this client makes follow the language.
    server.failNext(QStringLiteral("/meetings"), 502, "Bad gateway");
    EXPECT_EQ(
        lastError(create(QStringLiteral("x"), QStringLiteral("42"), time.clock().nowMs()).error), "Creation failed");
}

TEST_F(MeetingAPIManagerTest, OneListRequestAtATime)
{
    server.http().setDelayMs(QStringLiteral("/api/meetings"), 200);
    std::optional<MeetingAPIManager::Error> first, second;
    api.fetchMeetingsFromServerWithCompletion(QString(), [&](const auto&, const auto& e) { first = e; });
    EXPECT_TRUE(api.isLoading());
    api.fetchMeetingsFromServerWithCompletion(QString(), [&](const auto&, const auto& e) { second = e; });
    api.refresh(QStringLiteral("42")); // no completion: nothing happens at all
    EXPECT_FALSE(second) << "answered through the main queue, not at once";
    ASSERT_TRUE(runUntil([&] { return second.has_value(); }));
    EXPECT_EQ(lastError(*second), "正在加载中");
    EXPECT_TRUE(MeetingAPIManager::isLoadingRefusal(*second));
    ASSERT_TRUE(runUntil([&] { return first.has_value(); }));
    EXPECT_FALSE(*first);
    EXPECT_FALSE(api.isLoading());
    EXPECT_EQ(server.requestsTo(QStringLiteral("GET"), QStringLiteral("/meetings")).size(), 1);
}

TEST_F(MeetingAPIManagerTest, TransportFailuresArePassedOnAndAJoinStillCompletes)
{
    const auto made = create(QStringLiteral("Sync"), QStringLiteral("42"), time.clock().nowMs());
    ASSERT_TRUE(made.meeting);
    server.http().setFailure(QString(), fakehttp::Failure::Drop);

    const auto listed = fetch();
    ASSERT_TRUE(listed.error);
    EXPECT_EQ(listed.error->domain, "QNetworkReply");
    EXPECT_FALSE(listed.error->localizedDescription.isEmpty());
    EXPECT_FALSE(api.isLoading());
    EXPECT_EQ(api.meetings().size(), 1);

    const auto joined = join(made.meeting->roomId(), QStringLiteral("9"));
    EXPECT_EQ(joined.meeting, made.meeting);
    EXPECT_FALSE(joined.error);
    EXPECT_TRUE(made.meeting->participants().isEmpty());

    EXPECT_FALSE(remove(made.meeting->meetingId(), QStringLiteral("42")).success);
    EXPECT_EQ(api.meetings().size(), 1);
}

TEST_F(MeetingAPIManagerTest, QueriesOnTheCache)
{
    const qint64 now = time.clock().nowMs();
    auto meeting = [&](const char* id, qint64 start, const char* room) {
        auto m = MeetingInfo::meetingFromDictionary(
            QJsonObject { { QStringLiteral("id"), id }, { QStringLiteral("room_id"), room },
                { QStringLiteral("start_time"), start }, { QStringLiteral("duration"), 60 } });
        return m;
    };
    api.setMeetings({
        meeting("later", now + 2 * 3600000, "r1"), // more than an hour ahead: still upcoming
        meeting("ended", now - 2 * 3600000, "r2"),
        meeting("soon", now + 60000, "r3"),
        meeting("now", now - 60000, "r4"),
        meeting("now2", now, "r4"),
    });
    auto ids = [](const MeetingAPIManager::MeetingList& list) {
        QStringList out;
        for (const auto& m : list)
            out << m->meetingId();
        return out;
    };
    EXPECT_EQ(ids(api.getAllMeetings()), QStringList({ "ended", "now", "now2", "soon", "later" }));
    EXPECT_EQ(ids(api.getOngoingMeetings()), QStringList({ "now", "now2" }));
    EXPECT_EQ(ids(api.getUpcomingMeetings()), QStringList({ "soon", "later" }));
    EXPECT_EQ(api.getMeetingByRoomId(QStringLiteral("r4"))->meetingId(), "now");
    EXPECT_FALSE(api.getMeetingWithId(QStringLiteral("none")));
}
