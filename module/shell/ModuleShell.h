#pragma once
// Marks the functions App exports: its entry points, found by name by the
// engine (signature veneer::EntryPointFunction). Everything else stays hidden.
#define APP_ENTRY_POINT extern "C" __attribute__((visibility("default")))
