#pragma once
// The engine whose screen the person last pressed or typed on: an input
// event reached a widget inside its view. What a tap, a timer or a resumed
// wait shows outside engine code belongs to that screen, so the module's
// texts read their language there when no engine is current. Main thread.
#include "veneer/VeneerExport.h"

namespace veneer {

class EngineContext;

// Null before any press or key on an engine's screen, or once that engine ended.
VENEER_EXPORT EngineContext* actingEngine();

} // namespace veneer
