#pragma once
// The generated tables behind the module's text catalogue (shell/Catalogue.h).
// Every text is a stretch of one constant UTF-16 blob, so a text without values
// is handed out without a copy. Built once per process, read-only, any thread.
#include <QtGlobal>

namespace shell::catalogue {

// A stretch of the blob.
struct Span {
    quint32 offset;
    quint16 length;
};

// A piece of a text: a stretch of the blob (slot 0) or the place of value
// `slot` (1-based).
struct Piece {
    quint32 offset;
    quint16 length;
    quint16 slot;
};

// One entry: its key, the source text it is looked up by (length 0: none),
// how many values its texts take, and its flags (1: the first value is the
// brand name; 2: a method, read through AppStrings' formatting calls only;
// 4: a text entry of the main file, listed by AppStrings::keys(); 8: in
// Chinese and English only).
struct Row {
    quint32 keyOffset;
    quint16 keyLength;
    quint32 sourceOffset;
    quint16 sourceLength;
    quint8 arity;
    quint8 flags;
};

// A slot of the tables that find an entry by its key or its source text: the
// text's hash and the entry + 1 (0: an empty slot).
struct Slot {
    quint32 hash;
    quint32 entry;
};

struct Tables {
    const char16_t* blob;
    const Piece* pieces;
    // The pieces of entry e in language l are pieces[first[e * 6 + l]] up to
    // pieces[first[e * 6 + l + 1]]; none: the entry has no text in l.
    const quint32* first;
    const Row* rows;
    int count;
    const Span* months; // twelve Chinese month names, then twelve English ones
    // Open addressing over slotCount slots (a power of two): a text is in the
    // first slot from its hash & (slotCount - 1) on that holds it, before the
    // first empty one. Hash: 32-bit FNV-1a over the UTF-16 code units.
    const Slot* keySlots;
    const Slot* sourceSlots;
    quint32 slotCount;
};

const Tables& tables();

} // namespace shell::catalogue
