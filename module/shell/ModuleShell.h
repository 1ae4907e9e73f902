#pragma once
// Marks the functions App exports: its entry points, found by name by the
// engine (signature veneer::EntryPointFunction). Everything else stays hidden.
// C++ reserves the name main, so the entry point "main" is declared under
// another name with the assembler label "main":
//   APP_ENTRY_POINT void mallMain(veneer::EngineContext*) __asm__("main");
#define APP_ENTRY_POINT extern "C" __attribute__((visibility("default")))
