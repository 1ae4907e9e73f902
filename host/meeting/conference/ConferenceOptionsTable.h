#pragma once
// The feature flags and configuration overrides every conference starts with,
// and the rows an observer's start adds, read from data/conference-options.json.
// Values may name configuration ("{conference.xmppHost}") or follow whether
// recording is allowed.
#include "conference/ConferaMeetConferenceOptions.h"

#include <QJsonArray>

namespace ConferenceOptionsTable {

const QJsonArray& main();
const QJsonArray& observer();
void apply(conference::ConferaMeetConferenceOptions::Builder& builder, const QJsonArray& rows, bool recordingAllowed);

} // namespace ConferenceOptionsTable
