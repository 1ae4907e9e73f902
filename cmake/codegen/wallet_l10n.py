"""Turns the wallet's text tables (data/*.jsonl) into compact C++ tables.

Writes three files:
  - a source file with one UTF-16 blob per table, the piece and row arrays
    over it, and the language tables;
  - the accessor declarations that AppLocalizations includes in its class
    body, and a header with their one-line inline definitions.

The data is checked on the way; any fault stops the build with its row.
Usage: python3 -m codegen wallet-l10n DATA_DIR OUT_CPP OUT_MEMBERS OUT_BODIES LANG...
A language's texts come either from one messages_<lang>.jsonl or from a
folder <lang>/ of JSON-lines files named after their key range
("00001-00619.jsonl"), rows {"k", "p", "origin": "given"|"written"} whose
argument count is the English one. A key that no file holds is pending and
answers with the English text; the pending count is printed per language.
"""
import json
import os
import re
import sys

from . import DataError, write_if_changed

ORIGINS = ('given', 'written')
RANGE_FILE = re.compile(r'(\d{5})-(\d{5})\.jsonl')

KEYS = 6497
MAX_ARGS = 6


def fail(what):
    raise DataError('wallet texts: %s' % what)


def read_jsonl(path):
    rows = []
    with open(path, encoding='utf-8', newline='') as f:
        for n, line in enumerate(f, 1):
            line = line.rstrip('\n')
            if not line:
                continue
            try:
                rows.append(json.loads(line))
            except ValueError as e:
                fail('%s:%d: %s' % (path, n, e))
    return rows


def utf16_len(text):
    return len(text.encode('utf-16-le')) // 2


class Blob:
    """One UTF-16 text blob: pieces are appended and addressed by offset."""

    def __init__(self):
        self.parts = []
        self.size = 0
        self.seen = {}

    def add(self, text):
        if text in self.seen:
            return self.seen[text]
        at = (self.size, utf16_len(text))
        if at[1] > 0xFFFF:
            fail('text longer than 65535 code units')
        self.parts.append(text)
        self.size += at[1]
        self.seen[text] = at
        return at

    def literal(self, name):
        out = ['alignas(2) const char16_t %s[] =' % name]
        if not self.parts:
            out.append('    u"";')
            return '\n'.join(out)
        for part in self.parts:
            out.append('    u"%s"' % c_escape(part))
        out[-1] += ';'
        return '\n'.join(out)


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


def load_sources(data):
    rows = read_jsonl(os.path.join(data, 'source_texts.jsonl'))
    if [r.get('k') for r in rows] != list(range(1, KEYS + 1)):
        fail('source texts: keys are not msg00001 to msg%05d in order' % KEYS)
    first = {}
    for r in rows:
        src = r.get('src')
        if not isinstance(src, str) or not src:
            fail('msg%05d: empty source text' % r['k'])
        if src in first:
            fail('msg%05d: source text repeats msg%05d' % (r['k'], first[src]))
        first[src] = r['k']
        takes = r.get('takes')
        if takes is not None and not (0 <= takes <= src.count('@')):
            fail('msg%05d: takes %r' % (r['k'], takes))
    return rows


def load_fills(data):
    with open(os.path.join(data, 'fills.json'), encoding='utf-8') as f:
        return json.load(f)


def caller_args(row):
    return row['takes'] if 'takes' in row else row['src'].count('@')


def resolve(row, fills, lang):
    """The row's pieces with fills put in: texts and 1-based slots."""
    out = []
    for p in row.get('p', []):
        if isinstance(p, dict):
            name = p.get('fill')
            if name not in fills:
                fail('%s msg%05d: unknown fill %r' % (lang, row['k'], name))
            p = fills[name]
        if isinstance(p, str):
            if not p:
                continue
            if out and isinstance(out[-1], str):
                out[-1] += p
            else:
                out.append(p)
        elif isinstance(p, int) and not isinstance(p, bool):
            if not 1 <= p <= row['args']:
                fail('%s msg%05d: slot %d outside 1..%d' % (lang, row['k'], p, row['args']))
            out.append(p)
        else:
            fail('%s msg%05d: bad piece %r' % (lang, row['k'], p))
    if not out:
        fail('%s msg%05d: empty text' % (lang, row['k']))
    return out


def load_messages(data, lang, sources, fills, arity):
    path = os.path.join(data, 'messages_%s.jsonl' % lang)
    if not os.path.exists(path):
        return {}
    out = {}
    for r in read_jsonl(path):
        k = r.get('k')
        if not isinstance(k, int) or not 1 <= k <= KEYS or k in out:
            fail('%s: bad or repeated key %r' % (lang, k))
        args = r.get('args')
        if not isinstance(args, int) or not 0 <= args <= MAX_ARGS:
            fail('%s msg%05d: args %r' % (lang, k, args))
        src = sources[k - 1]
        if arity is not None and arity[k] != args:
            fail('%s msg%05d: %d arguments, English has %d' % (lang, k, args, arity[k]))
        if 'same' not in src:
            expect = (1 if src.get('brand') else 0) + caller_args(src)
            if args != expect:
                fail('%s msg%05d: %d arguments, the source passes %d' % (lang, k, args, expect))
            if bool(r.get('brand')) != bool(src.get('brand')):
                fail('%s msg%05d: brand mark differs from the source' % (lang, k))
        pieces = resolve(r, fills, lang)
        if 'same' in src and pieces != [src['same']]:
            fail('%s msg%05d: must read exactly %r' % (lang, k, src['same']))
        out[k] = (args, pieces)
    return out


def load_folder(data, lang, sources, fills, arity):
    """A language kept as key-range files: every row checked, no key twice."""
    folder = os.path.join(data, lang)
    out = {}
    for name in sorted(os.listdir(folder)):
        m = RANGE_FILE.fullmatch(name)
        if not m:
            fail('%s: %s is not a key-range file' % (lang, name))
        lo, hi = int(m.group(1)), int(m.group(2))
        for r in read_jsonl(os.path.join(folder, name)):
            k = r.get('k')
            if not isinstance(k, int) or isinstance(k, bool) or not lo <= k <= hi:
                fail('%s/%s: key %r outside the file\'s range' % (lang, name, k))
            if k in out:
                fail('%s msg%05d: key twice' % (lang, k))
            if r.get('origin') not in ORIGINS:
                fail('%s msg%05d: origin %r' % (lang, k, r.get('origin')))
            if set(r) - {'k', 'p', 'origin'}:
                fail('%s msg%05d: unknown fields %s' % (lang, k, sorted(set(r) - {'k', 'p', 'origin'})))
            row = {'k': k, 'args': arity[k], 'p': r.get('p', [])}
            for piece in row['p']:
                if isinstance(piece, str) and ('\r' in piece or '\t' in piece):
                    fail('%s msg%05d: carriage return or tab in the text' % (lang, k))
            pieces = resolve(row, fills, lang)
            src = sources[k - 1]
            if 'same' in src and pieces != [src['same']]:
                fail('%s msg%05d: must read exactly %r' % (lang, k, src['same']))
            out[k] = (arity[k], pieces)
    for src in sources:
        if 'same' in src and src['k'] not in out:
            fail('%s msg%05d: the shared text is missing' % (lang, src['k']))
    return out


def main(data, out_cpp, out_members, out_bodies, langs):
    if langs[0] != 'en':
        fail('English comes first: it answers the keys other languages lack')
    fills = load_fills(data)
    sources = load_sources(data)
    english = load_messages(data, 'en', sources, fills, None)
    if sorted(english) != list(range(1, KEYS + 1)):
        fail('en: every key needs a text')
    arity = {k: v[0] for k, v in english.items()}
    tables = {'en': english}
    for lang in langs[1:]:
        if os.path.isdir(os.path.join(data, lang)):
            if os.path.exists(os.path.join(data, 'messages_%s.jsonl' % lang)):
                fail('%s: both a messages file and a folder' % lang)
            tables[lang] = load_folder(data, lang, sources, fills, arity)
        else:
            tables[lang] = load_messages(data, lang, sources, fills, arity)

    src_blob = Blob()
    src_rows = []
    for r in sources:
        off, length = src_blob.add(r['src'])
        same = r.get('same')
        same_at = src_blob.add(same) if same is not None else (0, 0)
        flags = (1 if r.get('brand') else 0) | (2 if same is not None else 0)
        src_rows.append('{%d, %d, %d, %d, %d, %d}' % (off, length, same_at[0], same_at[1], flags, caller_args(r)))

    cpp = ['// Generated from the wallet text tables; edit the data, not this file.',
           '#include "wallet/l10n/L10nTables.h"',
           '',
           'namespace wallet_l10n {',
           'namespace {',
           '',
           src_blob.literal('kSourceBlob'),
           '',
           'const SourceRow kSourceRows[] = {',
           ',\n'.join('    ' + s for s in src_rows),
           '};',
           '',
           'const quint8 kArity[] = {',
           '    0,' + ''.join(('\n    ' if k % 40 == 1 else ' ') + '%d,' % arity[k] for k in range(1, KEYS + 1)),
           '};']
    for lang in langs:
        blob = Blob()
        pieces = []
        first = [0]
        for k in range(1, KEYS + 1):
            if k in tables[lang]:
                for p in tables[lang][k][1]:
                    if isinstance(p, int):
                        pieces.append('{0, 0, %d}' % p)
                    else:
                        off, length = blob.add(p)
                        pieces.append('{%d, %d, 0}' % (off, length))
            first.append(len(pieces))
        cpp += ['',
                blob.literal('k_%s_Blob' % lang),
                'const Piece k_%s_Pieces[] = {' % lang,
                ''.join(('\n    ' if i % 8 == 0 else ' ') + p + ',' for i, p in enumerate(pieces)) or '    {0, 0, 0}',
                '};',
                'const quint32 k_%s_First[] = {' % lang,
                ''.join(('\n    ' if i % 16 == 0 else ' ') + '%d,' % v for i, v in enumerate(first)),
                '};']
        given = len(tables[lang])
        sys.stdout.write('wallet texts: %s has %d of %d keys, %d pending\n' % (lang, given, KEYS, KEYS - given))
    cpp += ['', '} // namespace', '',
            'const SourceTable& sourceTable()',
            '{',
            '    static const SourceTable table{kSourceBlob, kSourceRows, kArity};',
            '    return table;',
            '}', '']
    for lang in langs:
        cpp += ['const MessageTable& %sTable()' % lang,
                '{',
                '    static const MessageTable table{k_%s_Blob, k_%s_Pieces, k_%s_First};' % (lang, lang, lang),
                '    return table;',
                '}', '']
    cpp += ['} // namespace wallet_l10n', '']

    # Declarations in the class; inline definitions in a header of their own
    # that only the code calling the accessors includes, so that no file
    # compiles 6,495 functions it does not call.
    members = ['// Generated from the wallet text tables; included in AppLocalizations.']
    bodies = ['// Generated from the wallet text tables; edit the data, not this file.',
              '#pragma once',
              '#include "wallet/l10n/AppLocalizations.h"', '']
    for k in range(1, KEYS + 1):
        n = arity[k]
        params = ', '.join('const QString& a%d' % i for i in range(1, n + 1))
        members.append('QString msg%05d(%s) const;' % (k, params))
        if n == 0:
            bodies.append('inline QString AppLocalizations::msg%05d() const { return message(%d); }' % (k, k))
        else:
            views = ', '.join('QStringView(a%d)' % i for i in range(1, n + 1))
            bodies.append('inline QString AppLocalizations::msg%05d(%s) const { const QStringView v[] = {%s}; return message(%d, v); }'
                          % (k, params, views, k))

    write_if_changed(out_cpp, '\n'.join(cpp))
    write_if_changed(out_members, '\n'.join(members) + '\n')
    write_if_changed(out_bodies, '\n'.join(bodies) + '\n')

