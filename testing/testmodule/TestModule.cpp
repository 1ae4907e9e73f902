// A small module for engine tests. Each entry point keeps its state in the
// engine's context, as the real module must, and answers on "test/module":
//   "increment"     -> the engine's counter after adding one (int)
//   "incrementLater"-> the same, counted in work posted through the engine
//   "whoAmI"        -> the name of the engine whose context is current
//   "entryPoint"    -> the entry point this engine runs
//   "lastLanguage"  -> the last code pushed by "onLanguageChanged" (null before)
//   "languagePushes"-> how many pushes arrived (int)
#include "veneer/EngineContext.h"
#include "veneer/MethodChannel.h"

#include <QLabel>
#include <QVBoxLayout>
#include <stdexcept>

using veneer::EngineContext;
using veneer::MethodCall;
using veneer::MethodChannel;
using veneer::MethodReply;

namespace {

struct ModuleState {
    int counter = 0;
    QVariant lastLanguage;
    int languagePushes = 0;
};

ModuleState& state()
{
    return EngineContext::current()->singleton<ModuleState>("testmodule.state");
}

void start(EngineContext* context, bool withLanguageChannel)
{
    auto* label = new QLabel(context->entryPoint(), context->view());
    label->setObjectName(QStringLiteral("testModuleLabel"));

    MethodChannel(context->messenger(), QStringLiteral("test/module"))
        .setMethodCallHandler([](const MethodCall& call, MethodReply reply) {
            EngineContext* current = EngineContext::current();
            if (call.method == QLatin1String("increment")) {
                reply.success(++state().counter);
            } else if (call.method == QLatin1String("incrementLater")) {
                current->post([reply] { reply.success(++state().counter); });
            } else if (call.method == QLatin1String("whoAmI")) {
                reply.success(current ? current->engineName() : QString());
            } else if (call.method == QLatin1String("entryPoint")) {
                reply.success(current->entryPoint());
            } else if (call.method == QLatin1String("lastLanguage")) {
                reply.success(state().lastLanguage);
            } else if (call.method == QLatin1String("languagePushes")) {
                reply.success(state().languagePushes);
            } else if (call.method == QLatin1String("fail")) {
                reply.error(QStringLiteral("TEST_FAILED"), QStringLiteral("asked to fail"), call.arguments);
            } else {
                reply.notImplemented();
            }
        });

    if (withLanguageChannel) {
        MethodChannel(context->messenger(), QStringLiteral("com.oru.chat/language"))
            .setMethodCallHandler([](const MethodCall& call, MethodReply reply) {
                if (call.method == QLatin1String("onLanguageChanged")) {
                    state().lastLanguage = call.arguments.toMap().value(QStringLiteral("language"));
                    ++state().languagePushes;
                }
                reply.success();
            });
    }
}

} // namespace

#define TEST_ENTRY(name, language)                                                                                     \
    extern "C" __attribute__((visibility("default"))) void name(EngineContext* context)                                \
    {                                                                                                                  \
        start(context, language);                                                                                      \
    }

TEST_ENTRY(testMain, true)
TEST_ENTRY(contactsMain, true)
TEST_ENTRY(memberSelectMain, true)
TEST_ENTRY(friendInfoMain, true)
TEST_ENTRY(groupInfoMain, true)
TEST_ENTRY(groupsMain, true)
TEST_ENTRY(friendRequestsMain, true)
TEST_ENTRY(addFriendMain, true)
TEST_ENTRY(createGroupMain, true)
TEST_ENTRY(transferOwnerMain, true)
TEST_ENTRY(mentionSelectMain, true)
TEST_ENTRY(financeMain, false)
TEST_ENTRY(launchMain, false)
TEST_ENTRY(voiceRoomMain, false)
TEST_ENTRY(meetingMain, false)

extern "C" __attribute__((visibility("default"))) void failingMain(EngineContext*)
{
    throw std::runtime_error("entry point failed on purpose");
}

// C++ keeps the name "main" for the program's own start, so an entry point of
// that name takes it as an assembler label.
extern "C" __attribute__((visibility("default"))) void mallEntry(EngineContext* context) __asm__("main");
extern "C" void mallEntry(EngineContext* context)
{
    start(context, false);
}
