#include "harness/TestSupport.h"
#include "os/Paths.h"
#include "veneer/ActingEngine.h"
#include "veneer/EngineContext.h"
#include "veneer/EngineGroup.h"
#include "veneer/MethodChannel.h"
#include "veneer/ModuleLibrary.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <optional>

using namespace veneer;

namespace {

const QString kTestModule = QStringLiteral("tolvana_testmodule");

QVariant ask(Engine& engine, const QString& method)
{
    std::optional<MethodResponse> response;
    MethodChannel(engine.messenger(), QStringLiteral("test/module"))
        .invokeMethod(method, {}, [&](const MethodResponse& r) { response = r; });
    testsupport::runUntil([&] { return response.has_value(); });
    EXPECT_TRUE(response && response->isSuccess()) << method.toStdString();
    return response ? response->value : QVariant();
}

} // namespace

TEST(Engine, TwoEnginesOfOneGroupKeepIndependentModuleState)
{
    EngineGroup group(QStringLiteral("com.oru.chat.veneer"), kTestModule);
    const auto first = group.makeEngine(QStringLiteral("testMain"));
    const auto second = group.makeEngine(QStringLiteral("contactsMain"));
    ASSERT_TRUE(first->hasStarted());
    ASSERT_TRUE(second->hasStarted());
    EXPECT_NE(first->name(), second->name());

    EXPECT_EQ(ask(*first, QStringLiteral("increment")), QVariant(1));
    EXPECT_EQ(ask(*first, QStringLiteral("increment")), QVariant(2));
    EXPECT_EQ(ask(*second, QStringLiteral("increment")), QVariant(1));
    // Work posted through an engine runs in that engine's context.
    EXPECT_EQ(ask(*second, QStringLiteral("incrementLater")), QVariant(2));
    EXPECT_EQ(ask(*first, QStringLiteral("incrementLater")), QVariant(3));

    EXPECT_EQ(ask(*first, QStringLiteral("whoAmI")), QVariant(first->name()));
    EXPECT_EQ(ask(*second, QStringLiteral("whoAmI")), QVariant(second->name()));
    EXPECT_EQ(ask(*second, QStringLiteral("entryPoint")), QVariant(QStringLiteral("contactsMain")));

    // The module built its screen into each engine's own view.
    auto* label = second->view()->findChild<QLabel*>(QStringLiteral("testModuleLabel"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("contactsMain"));

    // Ending one engine leaves the other's state alone.
    first->destroyContext();
    EXPECT_EQ(ask(*second, QStringLiteral("increment")), QVariant(3));
}

TEST(Engine, ReportsWhetherItStarted)
{
    struct Case {
        const char* what;
        QString library;
        QString entry;
        bool started;
    };
    const QList<Case> cases {
        { "entry point found", kTestModule, QStringLiteral("financeMain"), true },
        { "entry point named main", kTestModule, QStringLiteral("main"), true },
        { "no such entry point", kTestModule, QStringLiteral("noSuchMain"), false },
        { "entry point that throws", kTestModule, QStringLiteral("failingMain"), false },
        { "no such library", QStringLiteral("no_such_module"), QStringLiteral("main"), false },
        { "a path instead of a library name", QStringLiteral("../bin/tolvana_testmodule"), QStringLiteral("testMain"),
            false },
    };
    for (const auto& c : cases) {
        testsupport::LogCapture log;
        Engine engine(QStringLiteral("standalone"), c.library);
        EXPECT_EQ(engine.run(c.entry), c.started) << c.what;
        EXPECT_EQ(engine.hasStarted(), c.started) << c.what;
        if (!c.started) {
            EXPECT_FALSE(log.lines().isEmpty()) << c.what;
        }
        // An engine runs once.
        EXPECT_FALSE(engine.run(c.entry)) << c.what;
    }
}

TEST(Engine, PluginRegistrarsArePerEngineAndKeepTheirDelegates)
{
    struct Echo : MethodCallDelegate {
        void handleMethodCall(const MethodCall& call, MethodReply result) override { result.success(call.method); }
    };
    Engine a(QStringLiteral("a"), kTestModule);
    Engine b(QStringLiteral("b"), kTestModule);
    PluginRegistrar* registrar = a.registrarForPlugin(QStringLiteral("EchoPlugin"));
    EXPECT_EQ(registrar, a.registrarForPlugin(QStringLiteral("EchoPlugin")));
    registrar->addMethodCallDelegate(
        std::make_shared<Echo>(), MethodChannel(registrar->messenger(), QStringLiteral("echo")));
    EXPECT_TRUE(a.hasPlugin(QStringLiteral("EchoPlugin")));
    EXPECT_FALSE(b.hasPlugin(QStringLiteral("EchoPlugin")));

    std::optional<MethodResponse> ra, rb;
    MethodChannel(a.context()->messenger(), QStringLiteral("echo"))
        .invokeMethod(QStringLiteral("ping"), {}, [&](auto r) { ra = r; });
    MethodChannel(b.context()->messenger(), QStringLiteral("echo"))
        .invokeMethod(QStringLiteral("ping"), {}, [&](auto r) { rb = r; });
    ASSERT_TRUE(testsupport::runUntil([&] { return ra && rb; }));
    EXPECT_EQ(ra->value, QVariant(QStringLiteral("ping")));
    EXPECT_EQ(rb->kind, MethodResponse::Kind::MissingHandler);
}

TEST(Engine, WorkPostedThroughAnEngineRunsInItsContextAndEndsWithIt)
{
    testsupport::VirtualTime time;
    Engine kept(QStringLiteral("kept"), kTestModule);
    Engine ended(QStringLiteral("ended"), kTestModule);
    QStringList ran;
    auto record = [&ran] { ran << EngineContext::current()->engineName(); };
    kept.context()->after(500, record);
    ended.context()->after(500, record);
    ended.context()->post(record);
    ended.destroyContext();
    time.advance(499);
    EXPECT_TRUE(ran.isEmpty());
    time.advance(1);
    EXPECT_EQ(ran, QStringList { QStringLiteral("kept") });
    EXPECT_EQ(EngineContext::current(), nullptr);
}

TEST(Engine, PerEngineObjectsAreReleasedWithTheContextNewestFirst)
{
    static QStringList released;
    struct Tracked {
        QString name;
        ~Tracked() { released << name; }
    };
    released.clear();
    Engine engine(QStringLiteral("e"), kTestModule);
    engine.context()->singleton<Tracked>("first").name = QStringLiteral("first");
    engine.context()->singleton<Tracked>("second").name = QStringLiteral("second");
    EXPECT_EQ(&engine.context()->singleton<Tracked>("first"), &engine.context()->singleton<Tracked>("first"));
    engine.destroyContext();
    EXPECT_EQ(released, (QStringList { QStringLiteral("second"), QStringLiteral("first") }));
}

// The engine a person acts in is the one whose view took their last press or
// key, at any depth below it; a press outside every engine's view leaves it
// so, and it is none once that engine ends.
TEST(Engine, ThePersonActsInTheEngineWhoseViewTookTheLastPressOrKey)
{
    Engine first(QStringLiteral("first"), kTestModule);
    Engine second(QStringLiteral("second"), kTestModule);
    auto* inFirst = new QLabel(new QWidget(first.view()));
    auto* inSecond = new QLabel(second.view());
    QWidget outside;
    const auto press = [](QWidget* widget) {
        QMouseEvent event(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton, {});
        QApplication::sendEvent(widget, &event);
    };
    const auto key = [](QWidget* widget) {
        QKeyEvent event(QEvent::KeyPress, Qt::Key_A, {}, QStringLiteral("a"));
        QApplication::sendEvent(widget, &event);
    };
    press(inFirst);
    EXPECT_EQ(actingEngine(), first.context());
    key(inSecond);
    EXPECT_EQ(actingEngine(), second.context());
    press(&outside);
    EXPECT_EQ(actingEngine(), second.context()) << "a press outside every engine changes nothing";
    press(inFirst);
    EXPECT_EQ(actingEngine(), first.context());
    first.destroyContext();
    EXPECT_EQ(actingEngine(), nullptr);
}

TEST(Engine, APreloadedModuleLibraryIsOpenedBesideTheCallerAndLoadsAsUsual)
{
    const QByteArray path
        = QFile::encodeName(QDir(Paths::bundle()).filePath(QStringLiteral("libtolvana_testmodule.so")));
    ASSERT_EQ(dlopen(path.constData(), RTLD_LAZY | RTLD_NOLOAD), nullptr) << "loaded before the test";
    // Names that are not plain are never opened.
    ModuleLibrary::preload(QStringLiteral("../bin/tolvana_testmodule"));
    EXPECT_FALSE(ModuleLibrary::named(QStringLiteral("no_such_module"))->load());
    EXPECT_EQ(dlopen(path.constData(), RTLD_LAZY | RTLD_NOLOAD), nullptr);

    ModuleLibrary::preload(kTestModule);
    // Any load waits for the preload: by then it has opened the file by itself.
    EXPECT_FALSE(ModuleLibrary::named(QStringLiteral("no_such_module"))->load());
    void* preloaded = dlopen(path.constData(), RTLD_LAZY | RTLD_NOLOAD);
    EXPECT_NE(preloaded, nullptr);
    if (preloaded)
        dlclose(preloaded);

    Engine engine(QStringLiteral("standalone"), kTestModule);
    EXPECT_TRUE(engine.run(QStringLiteral("testMain")));
}
