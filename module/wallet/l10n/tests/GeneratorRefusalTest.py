#!/usr/bin/env python3
"""The text-table generator stops the build on faulty data and names the row.

Each case copies the committed data to a scratch folder, spoils one row and
runs the generator on it; the unspoilt copy must go through.
Usage: GeneratorRefusalTest.py CODEGEN_DIR DATA_DIR (CODEGEN_DIR holds the codegen package)
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

CODEGEN_DIR, DATA = sys.argv[1], sys.argv[2]


def edit(folder, name, key, change):
    """Applies change to the row of the key; a change may answer the rows
    that stand in its place (none to drop it, two to repeat it)."""
    path = os.path.join(folder, name)
    with open(path, encoding='utf-8', newline='') as f:
        lines = f.read().split('\n')
    out = []
    for line in lines:
        row = json.loads(line) if line else None
        if row is not None and row.get('k') == key:
            rows = change(row)
            for r in (rows if isinstance(rows, list) else [row]):
                out.append(json.dumps(r, ensure_ascii=False, separators=(',', ':')))
        else:
            out.append(line)
    with open(path, 'w', encoding='utf-8', newline='') as f:
        f.write('\n'.join(out))


def run(folder):
    out = os.path.join(folder, 'out')
    return subprocess.run([sys.executable, '-B', '-m', 'codegen', 'wallet-l10n', folder, out + '/t.cpp', out + '/m.inc',
                           out + '/m.h', 'en', 'zh', 'ja'],
                          capture_output=True, text=True, env=dict(os.environ, PYTHONPATH=CODEGEN_DIR))


def set_(field, value):
    return lambda row: row.__setitem__(field, value)


CASES = [
    ('a repeated source text', 'source_texts.jsonl', 31, set_('src', '@个'), 'msg00031: source text repeats msg00030'),
    ('an empty source text', 'source_texts.jsonl', 7, set_('src', ''), 'msg00007: empty source text'),
    ('a slot above the arguments', 'messages_en.jsonl', 30, set_('p', [2, ' Indivual']), 'en msg00030: slot 2 outside 1..1'),
    ('arity against the source', 'messages_zh.jsonl', 10, set_('args', 2), 'zh msg00010: 2 arguments, English has 1'),
    ('a lost brand mark', 'messages_en.jsonl', 277, lambda r: r.pop('brand'), 'en msg00277: brand mark differs from the source'),
    ('a fill without a text', 'messages_en.jsonl', 326, set_('p', [{'fill': 'nowhere'}]), "en msg00326: unknown fill 'nowhere'"),
    ('a shared row that differs', 'messages_zh.jsonl', 3310, set_('p', ['vip']), 'zh msg03310: must read exactly'),
    ('an empty text', 'messages_zh.jsonl', 2, set_('p', ['']), 'zh msg00002: empty text'),
    ('a range-file text with a slot above the arguments', 'ja/00001-00619.jsonl', 10, set_('p', ['(', 2, ')']),
     'ja msg00010: slot 2 outside 1..1'),
    ('a key twice', 'ja/00001-00619.jsonl', 2, lambda r: [r, r], 'ja msg00002: key twice'),
    ('a key outside its file', 'ja/00001-00619.jsonl', 2, set_('k', 700), "ja/00001-00619.jsonl: key 700 outside the file's range"),
    ('a carriage return', 'ja/00001-00619.jsonl', 2, set_('p', ['a\r\nb']), 'ja msg00002: carriage return or tab'),
    ('an unknown origin', 'ja/00001-00619.jsonl', 2, set_('origin', 'pending'), "ja msg00002: origin 'pending'"),
    ('an empty range-file text', 'ja/00001-00619.jsonl', 2, set_('p', []), 'ja msg00002: empty text'),
    ('a shared row that differs in a range file', 'ja/02332-03199.jsonl', 2361, set_('p', ['--']), 'ja msg02361: must read exactly'),
    ('a shared row left out', 'ja/02332-03199.jsonl', 2361, lambda r: [], 'ja msg02361: the shared text is missing'),
]

failures = []
with tempfile.TemporaryDirectory() as scratch:
    clean = os.path.join(scratch, 'clean')
    shutil.copytree(DATA, clean)
    result = run(clean)
    if result.returncode != 0:
        failures.append('the committed data is refused: ' + result.stderr)
    for what, name, key, change, message in CASES:
        folder = os.path.join(scratch, str(len(os.listdir(scratch))))
        shutil.copytree(DATA, folder)
        edit(folder, name, key, change)
        result = run(folder)
        if result.returncode == 0 or message not in result.stderr:
            failures.append('%s: exit %d, %r' % (what, result.returncode, result.stderr.strip()))

for f in failures:
    print('FAILED', f)
sys.exit(1 if failures else 0)
