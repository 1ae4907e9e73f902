#!/usr/bin/env python3
"""The catalogue generator stops the build on faulty wallet entries and names
the entry.

Each case copies the committed catalogue to a scratch folder, spoils one entry
and runs the generator on it; the unspoilt copy must go through.
Usage: GeneratorRefusalTest.py CODEGEN_DIR MAIN_CATALOGUE WALLET_CATALOGUE
(CODEGEN_DIR holds the codegen package)
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

CODEGEN_DIR, MAIN, WALLET = sys.argv[1], sys.argv[2], sys.argv[3]


def edit(path, key, change):
    """Applies change to the entry of the key; a change may answer the
    entries that stand in its place (none to drop it, two to repeat it)."""
    with open(path, encoding='utf-8') as f:
        doc = json.load(f)
    out = []
    for entry in doc['entries']:
        if entry['key'] == 'wallet.msg%05d' % key:
            entries = change(entry)
            out += entries if isinstance(entries, list) else [entry]
        else:
            out.append(entry)
    doc['entries'] = out
    with open(path, 'w', encoding='utf-8') as f:
        json.dump(doc, f, ensure_ascii=False)


def run(folder):
    out = os.path.join(folder, 'out')
    data = [os.path.join(folder, os.path.basename(p)) for p in (MAIN, WALLET)]
    tables = subprocess.run([sys.executable, '-B', '-m', 'codegen', 'shell-strings', out + '/a.inc', out + '/t.cpp'] + data,
                            capture_output=True, text=True, env=dict(os.environ, PYTHONPATH=CODEGEN_DIR))
    if tables.returncode != 0:
        return tables
    return subprocess.run([sys.executable, '-B', '-m', 'codegen', 'catalogue-members', out + '/m.inc', out + '/m.h',
                           'wallet', 'AppLocalizations', 'wallet/l10n/AppLocalizations.h'] + data,
                          capture_output=True, text=True, env=dict(os.environ, PYTHONPATH=CODEGEN_DIR))


def set_(field, value):
    return lambda entry: entry.__setitem__(field, value)


CASES = [
    ('a repeated source text', 31, set_('src', '@个'), '"src" repeats wallet.msg00030'),
    ('an empty source text', 7, set_('src', ''), 'empty "src"'),
    ('a slot above the arguments', 30, set_('en', '{1} Indivual'), '"en": {1} names no value (the entry takes 1)'),
    ('a shared entry that differs', 3310, set_('zh', 'vip'), 'must read the same in every language'),
    ('an empty text', 2, set_('zh', ''), 'empty "zh" text'),
    ('a translation with a slot above the arguments', 10, set_('ja', '({1})'), '"ja": {1} names no value'),
    ('a key twice', 2, lambda e: [e, e], "key 'wallet.msg00002' twice"),
    ('a carriage return', 2, set_('ja', 'a\r\nb'), 'carriage return or tab in the "ja" text'),
    ('an unknown origin', 2, lambda e: e['origin'].__setitem__('ja', 'pending'), "origin 'pending' of \"ja\""),
    ('an origin without its text', 5, lambda e: e.pop('vi'), "origin 'written' of \"vi\""),
    ('a shared entry left out of a language', 2361, lambda e: (e.pop('ja'), e['origin'].pop('ja')),
     'must read the same in every language'),
    ('an English text left out', 3, lambda e: e.pop('en'), 'missing "en"'),
    ('an unknown field', 4, set_('takes', 0), 'unknown fields takes'),
]

failures = []
with tempfile.TemporaryDirectory() as scratch:
    def copy(name):
        folder = os.path.join(scratch, name)
        os.makedirs(folder)
        for p in (MAIN, WALLET):
            shutil.copy(p, folder)
        return folder

    result = run(copy('clean'))
    if result.returncode != 0:
        failures.append('the committed catalogue is refused: ' + result.stderr)
    for i, (what, key, change, message) in enumerate(CASES):
        folder = copy(str(i))
        edit(os.path.join(folder, os.path.basename(WALLET)), key, change)
        result = run(folder)
        if result.returncode == 0 or message not in result.stderr:
            failures.append('%s: exit %d, %r' % (what, result.returncode, result.stderr.strip()))
    # The wallet's messages are numbered by their place: a group that is not
    # in one piece is refused.
    folder = copy('apart')
    path = os.path.join(folder, os.path.basename(WALLET))
    with open(path, encoding='utf-8') as f:
        doc = json.load(f)
    doc['entries'].insert(5, {'key': 'finance.apart', 'langs': 2, 'zh': '中', 'en': 'x'})
    with open(path, 'w', encoding='utf-8') as f:
        json.dump(doc, f, ensure_ascii=False)
    result = run(folder)
    if result.returncode == 0 or "the entries right under 'wallet' do not stand together" not in result.stderr:
        failures.append('a group in two pieces: exit %d, %r' % (result.returncode, result.stderr.strip()))

for f in failures:
    print('FAILED', f)
sys.exit(1 if failures else 0)
