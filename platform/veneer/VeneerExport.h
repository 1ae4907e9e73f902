#pragma once
// The engine runtime is one shared library used by the host and by the module
// library, which is built with hidden visibility: its types must stay visible
// so that both sides share one copy of each class.
#define VENEER_EXPORT __attribute__((visibility("default")))
