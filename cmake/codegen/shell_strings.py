"""The module's text catalogue: the shell's app-strings.json and the files of
groups beside it (app-strings-wallet.json), all in one format.

A file is an object with "entries" (the main file also has "methods" and
"monthNames"). An entry:

    {"key": "cancel", "langs": 4, "zh": "取消", "en": "Cancel", "ja": ..., "ko": ...}
    {"key": "wallet.msg00042", "src": "@暂时无法转账到其他__brand_short__账号",
     "args": ["brand", "a1"], "langs": 6, "en": "{1}Unable to ... {0} accounts", ...}

- "key": dotted names; a dotted key belongs to a feature's group.
- "langs": 2 (zh and en), 4 (zh, en, ja, ko) or 6 (and th, vi). A language a
  text leaves out answers with the English text.
- "args": the names of the values a text takes; "{n}" in the text is value n
  (from 0). A first value named "brand" is the brand name, which the wallet
  puts in itself.
- "src": the text the entry is looked up by (the wallet's Chinese source
  text), unique over the catalogue.
- "same": every language reads the same text.
- "origin": where each translation came from ("given" or "written"), for the
  checks of the translations; the build does not use it.

Three outputs:
  - generate(): one accessor per plain entry of the main file,
        QString cancel() const { return text(QStringLiteral("cancel")); }
    (methods and dotted keys have none; a C++ keyword gets a trailing
    underscore: delete_());
  - tables(): the C++ tables of every entry (one UTF-16 blob, the pieces of
    each text, the entries, and the hash tables that find an entry by its
    key or its source text), read by shell/Catalogue.cpp;
  - members(): for one group, a member per entry named after the key's last
    part, declared in a class body and defined inline in a header of its own.
"""
import re
import struct

from . import DataError, Reader, load_json, write_if_changed

KEY = re.compile(r'[A-Za-z0-9_]+')
NAME = re.compile(r'[A-Za-z_][A-Za-z0-9_]*')
SLOT = re.compile(r'\{(\d+)\}')
KEYWORDS = {'delete', 'new', 'default', 'continue', 'do', 'for', 'if', 'int', 'long', 'operator', 'private',
            'public', 'register', 'return', 'short', 'signed', 'static', 'switch', 'template', 'this', 'union',
            'unsigned', 'using', 'virtual', 'void', 'while'}
# The catalogue's languages, in the order of the tables (shell::catalogue::Language).
LANGUAGES = ('zh', 'en', 'ja', 'ko', 'th', 'vi')
LANGS_OF = {2: LANGUAGES[:2], 4: LANGUAGES[:4], 6: LANGUAGES}
ORIGINS = ('given', 'written')
MAX_ARGS = 7
# Entry flags, as shell/Catalogue.cpp reads them.
BRAND_FIRST, METHOD, LISTED, TWO_LANGUAGES = 1, 2, 4, 8


def check_key(r, key, where):
    if not all(KEY.fullmatch(n) for n in key.split('.')) or key[0].isdigit():
        r.fail(where, 'key %r cannot name an accessor' % key)


def generate(strings_path):
    doc = load_json(strings_path)
    r = Reader(strings_path)
    out = ['// Generated from app-strings.json; do not edit.\n']
    seen = set()
    for i, entry in enumerate(r.items(doc, 'entries', '')):
        where = 'entries[%d]' % i
        key = r.get(entry, 'key', str, where)
        # A dotted key ("finance.accounts.title") belongs to a feature's group
        # and is read by its key; a plain one also gets an accessor.
        check_key(r, key, where)
        if key in seen:
            r.fail(where, 'key %r twice' % key)
        seen.add(key)
        if 'args' in entry or '.' in key:
            continue
        name = key + '_' if key in KEYWORDS else key
        out.append('QString %s() const { return text(QStringLiteral("%s")); }\n' % (name, key))
    return ''.join(out)


def pieces_of(r, text, arity, where):
    """The text as pieces: texts, and 1-based slots for "{n}" with n below
    the entry's number of values. The texts are written in message-format
    quoting, where a doubled apostrophe stands for one."""
    if arity == 0:
        return [text.replace("''", "'")] if text else []
    out = []
    at = 0
    for m in SLOT.finditer(text):
        n = int(m.group(1))
        if n >= arity:
            r.fail(where, '{%d} names no value (the entry takes %d)' % (n, arity))
        if m.start() > at:
            out.append(text[at:m.start()].replace("''", "'"))
        out.append(n + 1)
        at = m.end()
    if at < len(text):
        out.append(text[at:].replace("''", "'"))
    return out


def read_entries(paths):
    """Every entry of the files, checked: (key, flags, source, arity, args,
    {language: pieces}), and the main file's month names."""
    entries = []
    keys = {}
    sources = {}
    months = None
    for n, path in enumerate(paths):
        doc = load_json(path)
        r = Reader(path)
        lists = [('entries', LISTED if n == 0 else 0)]
        if n == 0:
            lists.append(('methods', METHOD))
            months = r.get(doc, 'monthNames', dict, '')
            for lang in ('zh', 'en'):
                names = r.get(months, lang, list, 'monthNames')
                if len(names) != 12 or not all(isinstance(m, str) for m in names):
                    r.fail('monthNames', '"%s" must be twelve texts' % lang)
        for list_name, flags in lists:
            for i, entry in enumerate(r.items(doc, list_name, '')):
                where = '%s[%d]' % (list_name, i)
                key = r.get(entry, 'key', str, where)
                check_key(r, key, where)
                if key in keys:
                    r.fail(where, 'key %r twice' % key)
                keys[key] = len(entries)
                langs = r.get(entry, 'langs', int, where)
                if langs not in LANGS_OF:
                    r.fail(where, '"langs" must be 2, 4 or 6, not %d' % langs)
                unknown = set(entry) - {'key', 'langs', 'args', 'src', 'same', 'origin'} - set(LANGS_OF[langs])
                if unknown:
                    r.fail(where, 'unknown fields %s' % ', '.join(sorted(unknown)))
                args = r.get(entry, 'args', list, where, default=[], optional=True)
                if len(args) > MAX_ARGS or not all(isinstance(a, str) and NAME.fullmatch(a) for a in args):
                    r.fail(where, '"args" must be up to %d names' % MAX_ARGS)
                entry_flags = flags | (BRAND_FIRST if args[:1] == ['brand'] else 0) | (TWO_LANGUAGES if langs == 2 else 0)
                source = r.get(entry, 'src', str, where, optional=True)
                if source is not None:
                    if not source:
                        r.fail(where, 'empty "src"')
                    if source in sources:
                        r.fail(where, '"src" repeats %s' % sources[source])
                    sources[source] = key
                texts = {}
                for lang in LANGS_OF[langs]:
                    text = r.get(entry, lang, str, where, optional=lang not in ('zh', 'en') or langs == 6)
                    if text is None:
                        continue
                    if langs == 6 and not text:
                        r.fail(where, 'empty "%s" text' % lang)
                    texts[lang] = pieces_of(r, text, len(args), '%s "%s"' % (where, lang))
                if 'en' not in texts:
                    r.fail(where, 'missing "en"')
                if r.get(entry, 'same', bool, where, default=False, optional=True):
                    if len(texts) != langs or any(t != texts['en'] for t in texts.values()):
                        r.fail(where, 'must read the same in every language')
                origin = r.get(entry, 'origin', dict, where, default={}, optional=True)
                for lang, value in origin.items():
                    if lang not in texts or value not in ORIGINS:
                        r.fail(where, 'origin %r of "%s"' % (value, lang))
                    # A translation is written as its own text: the carriage
                    # returns and tabs of the sources are not copied into it.
                    if '\r' in entry[lang] or '\t' in entry[lang]:
                        r.fail(where, 'carriage return or tab in the "%s" text' % lang)
                entries.append((key, entry_flags, source, len(args), args, texts))
    return entries, months


def c_escape(text):
    out = []
    for ch in text:
        code = ord(ch)
        if ch == '\\':
            out.append('\\\\')
        elif ch == '"':
            out.append('\\"')
        elif ch == '\n':
            out.append('\\n')
        elif ch == '\r':
            out.append('\\r')
        elif ch == '\t':
            out.append('\\t')
        elif 0x20 <= code < 0x7F:
            out.append(ch)
        elif code > 0xFFFF:
            out.append('\\U%08x' % code)
        else:
            out.append('\\u%04x' % code)
    return ''.join(out)


class Blob:
    """One UTF-16 blob: texts are appended once and addressed by offset."""

    def __init__(self):
        self.parts = []
        self.size = 0
        self.seen = {}

    def add(self, text):
        if text in self.seen:
            return self.seen[text]
        length = len(text.encode('utf-16-le')) // 2
        if length > 0xFFFF:
            raise DataError('a text longer than 65535 code units: %r...' % text[:40])
        at = (self.size, length)
        self.parts.append(text)
        self.size += length
        self.seen[text] = at
        return at

    def literal(self, name):
        body = ['    u"%s"' % c_escape(p) for p in self.parts] or ['    u""']
        return 'alignas(2) const char16_t %s[] =\n%s;' % (name, '\n'.join(body))


def text_hash(text):
    """32-bit FNV-1a over the text's UTF-16 code units; shell/Catalogue.cpp
    hashes a looked-up text the same way."""
    units = text.encode('utf-16-le')
    h = 0x811c9dc5
    for (u,) in struct.iter_unpack('<H', units):
        h = ((h ^ u) * 0x01000193) & 0xffffffff
    return h


def hash_slots(texts):
    """Open addressing over a power of two at least twice the entries: each
    slot holds a text's hash and its entry + 1 (0: empty); a text goes to the
    first free slot from its hash on. Empty texts are left out."""
    size = 16
    while size < 2 * len(texts) + 1:
        size *= 2
    slots = [(0, 0)] * size
    for entry, text in enumerate(texts):
        if not text:
            continue
        h = text_hash(text)
        at = h & (size - 1)
        while slots[at][1]:
            at = (at + 1) & (size - 1)
        slots[at] = (h, entry + 1)
    return slots


def slot_table(name, slots):
    cells = ['{%d, %d}' % slot if slot[1] else '{}' for slot in slots]
    return 'const Slot %s[] = {%s\n};' % (name, ''.join(('\n    ' if i % 8 == 0 else ' ') + c + ','
                                                      for i, c in enumerate(cells)))


def tables(paths):
    entries, months = read_entries(paths)
    blob = Blob()
    pieces = []
    first = [0]
    rows = []
    keys = []
    sources = []
    for key, flags, source, arity, _, texts in entries:
        keys.append(key)
        sources.append(source)
        k = blob.add(key)
        s = blob.add(source) if source is not None else (0, 0)
        for lang in LANGUAGES:
            for p in texts.get(lang, []):
                if isinstance(p, int):
                    pieces.append('{0, 0, %d}' % p)
                else:
                    pieces.append('{%d, %d, 0}' % blob.add(p))
            first.append(len(pieces))
        rows.append('{%d, %d, %d, %d, %d, %d}' % (k[0], k[1], s[0], s[1], arity, flags))
    month_rows = [('{%d, %d}' % blob.add(m)) for lang in ('zh', 'en') for m in months[lang]]
    key_slots = hash_slots(keys)
    out = ['// Generated from the module\'s text catalogue; edit the data, not this file.',
           '#include "shell/CatalogueTables.h"',
           '',
           'namespace shell::catalogue {',
           'namespace {',
           '',
           blob.literal('kBlob'),
           '',
           'const Piece kPieces[] = {',
           ''.join(('\n    ' if i % 8 == 0 else ' ') + p + ',' for i, p in enumerate(pieces)) or '    {0, 0, 0}',
           '};',
           'const quint32 kFirst[] = {',
           ''.join(('\n    ' if i % 16 == 0 else ' ') + '%d,' % v for i, v in enumerate(first)),
           '};',
           'const Row kRows[] = {',
           ',\n'.join('    ' + row for row in rows),
           '};',
           'const Span kMonths[] = {',
           '    ' + ', '.join(month_rows),
           '};',
           slot_table('kKeySlots', key_slots),
           slot_table('kSourceSlots', hash_slots(sources)),
           '',
           '} // namespace',
           '',
           'const Tables& tables()',
           '{',
           '    static const Tables t { kBlob, kPieces, kFirst, kRows, %d, kMonths, kKeySlots, kSourceSlots, %d };'
           % (len(rows), len(key_slots)),
           '    return t;',
           '}',
           '',
           '} // namespace shell::catalogue',
           '']
    return '\n'.join(out)


def members(paths, group, cls):
    """(declarations, inline definitions) of the members of a group: one per
    entry right under it ("wallet.msg00001", not "wallet.addressBook.add"),
    which must stand together; member n (from 1) calls message(n, ...). The
    class learns where the group starts among the catalogue's entries."""
    entries, _ = read_entries(paths)
    prefix = group + '.'
    decls = []
    bodies = ['// Generated from the module\'s text catalogue; edit the data, not this file.', '#pragma once', '']
    at = [i for i, e in enumerate(entries) if e[0].startswith(prefix) and '.' not in e[0][len(prefix):]]
    if not at:
        raise DataError('no entry right under the group %r' % group)
    if at != list(range(at[0], at[0] + len(at))):
        raise DataError('the entries right under %r do not stand together (%s)' % (group, entries[at[-1]][0]))
    for n, i in enumerate(at, 1):
        key, _, _, arity, _, _ = entries[i]
        name = key[len(prefix):]
        if not NAME.fullmatch(name):
            raise DataError('%s: %r is not a C++ name' % (key, name))
        params = ', '.join('const QString& a%d' % i for i in range(1, arity + 1))
        decls.append('QString %s(%s) const;' % (name, params))
        if arity == 0:
            bodies.append('inline QString %s::%s() const { return message(%d); }' % (cls, name, n))
        else:
            views = ', '.join('QStringView(a%d)' % i for i in range(1, arity + 1))
            bodies.append('inline QString %s::%s(%s) const { const QStringView v[] = {%s}; return message(%d, v); }'
                          % (cls, name, params, views, n))
    head = ['// Generated from the module\'s text catalogue; included in the body of %s.' % cls,
            '// Members 1 to %d are the catalogue\'s entries %d to %d.' % (len(at), at[0], at[-1]),
            'static constexpr int kFirstCatalogueEntry = %d;' % at[0],
            'static constexpr int kMessageCount = %d;' % len(at)]
    return '\n'.join(head + decls) + '\n', '\n'.join(bodies) + '\n'


def write_tables(out_accessors, out_tables, paths):
    write_if_changed(out_accessors, generate(paths[0]))
    write_if_changed(out_tables, tables(paths))


def write_members(out_members, out_bodies, group, cls, include, paths):
    decls, bodies = members(paths, group, cls)
    write_if_changed(out_members, decls)
    write_if_changed(out_bodies, bodies.replace('#pragma once\n', '#pragma once\n#include "%s"\n' % include, 1))
