#!/usr/bin/env python3
"""Checks the Japanese, Korean, Thai and Vietnamese texts against their sources.

Errors fail the run; warnings (where the house style allows exceptions) and
the glossary report are printed. Then each check is shown to fire on a row
spoilt on purpose, so that a check that no longer finds anything is noticed.
Usage: CatalogueValidator.py DATA_DIR
"""
import copy
import hashlib
import json
import os
import re
import sys
import unicodedata

LANGS = ('ja', 'ko', 'th', 'vi')
KEYS = 6497
BRAND_PLACEHOLDERS = ('__brand_short__', '__brand_full__')
# Other product names that must never stand in a Japanese or Korean text.
FOREIGN_BRANDS = ('Tolvana', 'KWO', 'Vesk', 'Nimbo', 'Selvo')
WALLET_BRAND = 'Selvane'
# The one ideograph both Japanese and Korean take over as a separator.
SEPARATOR = '\u4e28'

HAN = re.compile('[\u3400-\u4dbf\u4e00-\u9fff\uf900-\ufaff]')
KANA = re.compile('[\u3040-\u30ff]')
HANGUL = re.compile('[\u1100-\u11ff\u3130-\u318f\uac00-\ud7af]')
HALF_KATAKANA = re.compile('[\uff65-\uff9f]')
THAI_DIGIT = re.compile('[\u0e50-\u0e59]')
# Simplified forms and words of Chinese that a Japanese text never holds; a
# short label or pattern may read the same in both languages ("世界", "1月",
# "yyyy年MM月"), these not.
CHINESE_ONLY = re.compile('[您请们这个吗么没还说时对过为让给从发钱认证码输获币账户该]')


def read_jsonl(path):
    with open(path, encoding='utf-8', newline='') as f:
        return [json.loads(line) for line in f.read().split('\n') if line]


def load(data):
    """Everything the checks look at, as plain dicts keyed by message number."""
    d = {'source': {r['k']: r for r in read_jsonl(os.path.join(data, 'source_texts.jsonl'))}}
    for lang in ('en', 'zh'):
        d[lang] = {r['k']: r for r in read_jsonl(os.path.join(data, 'messages_%s.jsonl' % lang))}
    for lang in LANGS:
        rows = {}
        folder = os.path.join(data, lang)
        for name in sorted(os.listdir(folder)):
            for r in read_jsonl(os.path.join(folder, name)):
                rows[r['k']] = r
        d[lang] = rows
    with open(os.path.join(data, 'given_digests.json'), encoding='utf-8') as f:
        d['digests'] = json.load(f)
    with open(os.path.join(data, 'fills.json'), encoding='utf-8') as f:
        d['fills'] = json.load(f)
    d['constraints'] = read_jsonl(os.path.join(data, 'constraints.jsonl'))
    with open(os.path.join(data, 'used_keys.json'), encoding='utf-8') as f:
        d['used'] = json.load(f)
    with open(os.path.join(data, 'glossary_ja_ko.json'), encoding='utf-8') as f:
        d['glossary'] = json.load(f)
    return d


def digest(pieces):
    return hashlib.sha256(json.dumps(pieces, ensure_ascii=False, separators=(',', ':')).encode()).hexdigest()[:16]


def fixed_text(pieces, fills, slot=''):
    """The text's fixed pieces joined; slot stands in for each parameter."""
    out = []
    for p in pieces:
        if isinstance(p, dict):
            out.append(fills.get(p.get('fill'), ''))
        elif isinstance(p, str):
            out.append(p)
        else:
            out.append(slot)
    return ''.join(out)


def slots(pieces):
    return [p for p in pieces if isinstance(p, int) and not isinstance(p, bool)]


def expected_slots(src, arity):
    """The slots a text written by the usual placement carries, as a multiset
    of (slot, count): the brand once per placeholder, the others once each."""
    brand = bool(src.get('brand'))
    want = {}
    if brand:
        want[1] = max(1, sum(src['src'].count(b) for b in BRAND_PLACEHOLDERS))
    for n in range(2 if brand else 1, arity + 1):
        want[n] = 1
    return want


def line_shape(text):
    return text.count('\n')


def check(d, glossary=True):
    errors, warnings, report = [], [], []
    fills = d['fills']
    arity = {k: r['args'] for k, r in d['en'].items()}
    for lang in LANGS:
        rows = d[lang]
        digests = d['digests'].get(lang, {})
        given = {k for k, r in rows.items() if r.get('origin') == 'given'}
        for key, dg in digests.items():
            k = int(key)
            if k not in rows or rows[k].get('origin') != 'given':
                errors.append('%s msg%05d: a given text is missing or no longer marked given' % (lang, k))
            elif digest(rows[k]['p']) != dg:
                errors.append('%s msg%05d: a given text was changed' % (lang, k))
        for k in sorted(given - {int(x) for x in digests}):
            errors.append('%s msg%05d: marked given but not among the given texts' % (lang, k))
        for k in d['used']:
            if k not in rows:
                errors.append('%s msg%05d: the wallet\'s screens show this row and it has no text' % (lang, k))
        report.append('%s: %d given, %d written, %d pending' % (
            lang, len(given), len(rows) - len(given), KEYS - len(rows)))

        for k, r in sorted(rows.items()):
            src = d['source'][k]
            pieces = r.get('p', [])
            text = fixed_text(pieces, fills)
            english = fixed_text(d['en'][k]['p'], fills)
            # Ends and line breaks are judged with every parameter in place.
            shape = fixed_text(pieces, fills, 'X')
            english_shape = fixed_text(d['en'][k]['p'], fills, 'X')
            shared = 'same' in src
            written = r.get('origin') == 'written'
            where = '%s msg%05d' % (lang, k)
            used = slots(pieces)
            if any(not 1 <= s <= arity[k] for s in used):
                errors.append('%s: a slot outside 1..%d' % (where, arity[k]))
            if written:
                want = expected_slots(src, arity[k])
                have = {s: used.count(s) for s in set(used)}
                if have != want:
                    errors.append('%s: slots %s, the source asks for %s' % (where, have, want))
                plain = [s for s in used if not (src.get('brand') and s == 1)]
                if plain != sorted(plain):
                    errors.append('%s: slots out of the source\'s order' % where)
            if not shared:
                for b in BRAND_PLACEHOLDERS:
                    if b in text:
                        errors.append('%s: brand placeholder %s left in the text' % (where, b))
                if src.get('brand') and 1 not in used:
                    warnings.append('%s: no brand name where the source names the brand' % where)
                if WALLET_BRAND in english and WALLET_BRAND not in text:
                    warnings.append('%s: the wallet brand of the English text is missing' % where)
            if lang in ('ja', 'ko'):
                for b in FOREIGN_BRANDS:
                    if b in text:
                        errors.append('%s: foreign brand %s' % (where, b))
            if shared:
                continue
            # Scripts.
            if lang == 'ja':
                if HANGUL.search(text):
                    errors.append('%s: hangul in a Japanese text' % where)
                if HALF_KATAKANA.search(text):
                    errors.append('%s: half-width katakana' % where)
                if written and CHINESE_ONLY.search(text):
                    errors.append('%s: the Chinese text left untranslated' % where)
                elif written and len(HAN.findall(text)) >= 4 and text in (src['src'], fixed_text(d['zh'][k]['p'], fills)):
                    warnings.append('%s: reads exactly as the Chinese text' % where)
            elif lang == 'ko':
                if HAN.search(text.replace(SEPARATOR, '')):
                    errors.append('%s: Chinese characters in a Korean text' % where)
                if KANA.search(text):
                    errors.append('%s: kana in a Korean text' % where)
            else:
                # Thai and Vietnamese keep the source's "丨" separator and may
                # use the katakana middle dot as a list bullet.
                if HAN.search(text.replace(SEPARATOR, '')):
                    errors.append('%s: Chinese characters left in the text' % where)
                if KANA.search(text.replace('\u30fb', '')) or HANGUL.search(text):
                    errors.append('%s: Japanese or Korean script in the text' % where)
                if lang == 'th' and THAI_DIGIT.search(text):
                    errors.append('%s: Thai digits' % where)
                if lang == 'vi' and unicodedata.normalize('NFC', text) != text:
                    errors.append('%s: not in precomposed form (NFC)' % where)
            # Layout follows the English text, with exceptions the house style allows.
            if line_shape(shape) != line_shape(english_shape):
                warnings.append('%s: %d line breaks, English %d' % (where, line_shape(shape), line_shape(english_shape)))
            if lang in ('ja', 'ko') and shape.strip() and english_shape.strip():
                ends = (len(shape) - len(shape.lstrip(' ')), len(shape) - len(shape.rstrip(' ')))
                en_ends = (len(english_shape) - len(english_shape.lstrip(' ')),
                           len(english_shape) - len(english_shape.rstrip(' ')))
                if ends != en_ends:
                    warnings.append('%s: end spaces %s, English %s' % (where, ends, en_ends))

    for c in d['constraints']:
        row = d[c['lang']].get(c['k'])
        if row is not None and c['fragment'] not in fixed_text(row['p'], fills):
            errors.append('%s msg%05d: does not contain %r' % (c['lang'], c['k'], c['fragment']))

    # Glossary: where a source term stands, one of its renderings should too.
    for lang in (('ja', 'ko') if glossary else ()):
        hits = misses = 0
        examples = []
        # Rows by the characters of their source, so a term looks only at rows that can hold it.
        by_char = {}
        for k, r in d[lang].items():
            if r.get('origin') == 'written':
                for ch in set(d['source'][k]['src']):
                    by_char.setdefault(ch, []).append(k)
        for term in d['glossary']['terms']:
            if term.get('source_is_description') or not term[lang]:
                continue
            renderings = [t for t, _ in term[lang]]
            candidates = set()
            for s in term['source']:
                candidates.update(k for k in by_char.get(s[:1], ()) if s in d['source'][k]['src'])
            for k in sorted(candidates):
                if any(t in fixed_text(d[lang][k]['p'], fills) for t in renderings):
                    hits += 1
                else:
                    misses += 1
                    if len(examples) < 5:
                        examples.append('msg%05d %s' % (k, term['source'][0]))
        report.append('%s glossary: %d terms rendered as listed, %d otherwise%s' % (
            lang, hits, misses, (' (e.g. ' + ', '.join(examples) + ')') if examples else ''))
    return errors, warnings, report


def with_rows(d, lang):
    """A copy of the data whose rows of one language may be spoilt."""
    d = dict(d)
    d[lang] = copy.deepcopy(d[lang])
    return d


def spoil(d, lang, k, change):
    d = with_rows(d, lang)
    change(d[lang][k])
    return d


def sample(d, keys):
    """The data cut down to a few keys, so that each spoilt copy checks fast."""
    small = dict(d)
    for lang in LANGS:
        small[lang] = {k: r for k, r in d[lang].items() if k in keys}
    small['digests'] = {lang: {key: v for key, v in d['digests'][lang].items() if int(key) in keys} for lang in LANGS}
    small['used'] = [k for k in d['used'] if k in keys]
    small['constraints'] = [c for c in d['constraints'] if c['k'] in keys]
    return small


def self_test(d):
    """Each check must fire on a row spoilt for it."""
    d = sample(d, {1, 2, 3, 16, 210, 1008, 2070, 5942})
    def add(lang, k, pieces):
        def go(dd):
            dd = with_rows(dd, lang)
            dd[lang][k] = {'k': k, 'p': pieces, 'origin': 'written'}
            return dd
        return go
    cases = [
        ('a given text edited', lambda dd: spoil(dd, 'ja', 1, lambda r: r.update(p=['読み込み中…'])),
         'ja msg00001: a given text was changed'),
        ('a given text remarked as written', lambda dd: spoil(dd, 'ko', 2, lambda r: r.update(origin='written')),
         'ko msg00002: a given text is missing'),
        ('a written text marked given', lambda dd: spoil(add('th', 3, ['x'])(dd), 'th', 3, lambda r: r.update(origin='given')),
         'th msg00003: marked given but not among the given texts'),
        ('a slot dropped', add('ja', 16, ['最小 ', 1]), 'ja msg00016: slots'),
        ('slots swapped', add('ko', 16, [2, ' ', 1]), "ko msg00016: slots out of the source's order"),
        ('a brand slot missing its second use', add('ko', 2070, [1, ' x']), 'ko msg02070: slots'),
        ('a brand placeholder kept', add('ja', 5942, ['__brand_full__', 1]), 'brand placeholder __brand_full__'),
        ('a foreign brand', add('ja', 3, ['Tolvana']), 'ja msg00003: foreign brand Tolvana'),
        ('hangul in Japanese', add('ja', 3, ['한']), 'ja msg00003: hangul'),
        ('half-width katakana', add('ja', 3, ['ｶﾅ']), 'ja msg00003: half-width katakana'),
        ('Chinese left in Japanese', add('ja', 3, ['已经收到该订单的款项，如果没有收到付款，请不要放币']), 'ja msg00003: the Chinese text'),
        ('Chinese in Korean', add('ko', 3, ['收款']), 'ko msg00003: Chinese characters'),
        ('kana in Korean', add('ko', 3, ['カ']), 'ko msg00003: kana'),
        ('Chinese in Thai', add('th', 3, ['收款']), 'th msg00003: Chinese characters'),
        ('Thai digits', add('th', 3, ['๓']), 'th msg00003: Thai digits'),
        ('decomposed Vietnamese', add('vi', 3, ['Tie\u0302\u0301ng']), 'vi msg00003: not in precomposed form'),
        ('a row the screens show left out', lambda dd: (lambda x: (x['vi'].pop(210), x)[1])(with_rows(dd, 'vi')),
         "vi msg00210: the wallet's screens show this row"),
        ('a constraint not kept', add('ja', 1008, ['コミッション']), 'ja msg01008: does not contain'),
    ]
    failures = []
    for what, make, message in cases:
        errors, _, _ = check(make(d), glossary=False)
        if not any(message in e for e in errors):
            failures.append('%s: not reported (%s)' % (what, '; '.join(errors[:3]) or 'no error'))
    warns = check(add('ja', 3, ['一\n二'])(d), glossary=False)[1]
    if not any('ja msg00003: 1 line breaks' in w for w in warns):
        failures.append('a line break against the English: no warning')
    return failures


def main():
    d = load(sys.argv[1])
    errors, warnings, report = check(d)
    for line in report:
        print(line)
    print('%d warnings' % len(warnings))
    for w in warnings[:40]:
        print('warning:', w)
    for e in errors:
        print('ERROR:', e)
    failures = self_test(d)
    print('self-test: every check fires on its spoilt row' if not failures else 'self-test: %d checks silent' % len(failures))
    for f in failures:
        print('SELF-TEST FAILED:', f)
    sys.exit(1 if errors or failures else 0)


if __name__ == '__main__':
    main()
