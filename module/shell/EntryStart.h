#pragma once
// The common start-up of every entry point: the system bar style, the entry
// channel with its back handler, the language channel, the language load, and
// then the entry's root app built into the engine's view. Entries without the
// language load finish before startEntry returns; the others finish when the
// load has gone through (its retries included).
#include "shell/EntryTable.h"

#include <QCoroTask>
#include <QString>

namespace veneer {
class EngineContext;
}

namespace shell {

QCoro::Task<void> startEntry(veneer::EngineContext* context, QString entry, HomeMaker makeHome);

// The start-up steps, also used on their own by tests.
void setupSystemUi(bool loginStyle);
void setupMethodChannel(const QString& channel);
void setupLanguageSyncChannel();
// The "onBackPressed" answer: the root navigator's system back (a page's
// guard may refuse it); false when nothing could be popped.
bool popRootNavigator();

} // namespace shell
