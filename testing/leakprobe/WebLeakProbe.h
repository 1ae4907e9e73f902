#pragma once

// tolvana_leak_probe web-WAY [free]: leaks one block of ours in that call from
// a web page, or frees it again. The ways: script, channel, console, loading,
// progress, title, address, icon, navigation, request, alert, confirm,
// openWindow, newWindow, feature, download, close, signIn, longPress.
int runWebLeakProbe(int argc, char** argv, const char* way, bool free);
