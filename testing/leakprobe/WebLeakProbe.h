#pragma once

// tolvana_leak_probe web-script|web-channel|web-console [free]: leaks one
// block of ours in that call from a web page, or frees it again.
int runWebLeakProbe(int argc, char** argv, const char* way, bool free);
