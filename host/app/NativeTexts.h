#pragma once
// The host's own translatable texts, one row per key with the Chinese, English,
// Japanese and Korean text (UTF-8). Generated from data/native-language.json.

struct NativeText {
    const char* key;
    const char* zh;
    const char* en;
    const char* ja;
    const char* ko;
};

extern const NativeText kNativeTexts[];
extern const int kNativeTextCount;
