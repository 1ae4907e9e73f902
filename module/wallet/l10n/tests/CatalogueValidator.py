#!/usr/bin/env python3
"""Checks the Japanese, Korean, Thai and Vietnamese texts against their sources.

Errors fail the run; warnings (where the house style allows exceptions) and
the glossary report are printed. Then each check is shown to fire on a row
spoilt on purpose, so that a check that no longer finds anything is noticed.
Usage: CatalogueValidator.py CATALOGUE DATA_DIR (the catalogue file that holds
the wallet's entries, and the folder of the checks' own data)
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
# The katakana middle dot, which every language may use as a list bullet.
BULLET = '\u30fb'
# Thai and Vietnamese keep the slots in the order the source names them, the
# brand included; Japanese and Korean place the brand where their sentence
# wants it.
BRAND_PLACED_AS_SOURCE = ('th', 'vi')

HAN = re.compile('[\u3400-\u4dbf\u4e00-\u9fff\uf900-\ufaff]')
KANA = re.compile('[\u3040-\u30ff]')
HANGUL = re.compile('[\u1100-\u11ff\u3130-\u318f\uac00-\ud7af]')
KATAKANA = re.compile('[\u30a0-\u30ff]')
HALF_KATAKANA = re.compile('[\uff65-\uff9f]')
THAI_DIGIT = re.compile('[\u0e50-\u0e59]')
# Simplified forms and words of Chinese that a Japanese text never holds; a
# short label or pattern may read the same in both languages ("世界", "1月",
# "yyyy年MM月"), these not.
CHINESE_ONLY = re.compile('[您请们这个吗么没还说时对过为让给从发钱认证码输获币账户该]')


SLOT = re.compile(r'\{(\d+)\}')


def read_jsonl(path):
    with open(path, encoding='utf-8', newline='') as f:
        return [json.loads(line) for line in f.read().split('\n') if line]


def pieces_of(text, arity):
    """A catalogue text as pieces: texts, and 1-based slots for "{n}"."""
    if arity == 0:
        return [text]
    out, at = [], 0
    for m in SLOT.finditer(text):
        if int(m.group(1)) < arity:
            if m.start() > at:
                out.append(text[at:m.start()])
            out.append(int(m.group(1)) + 1)
            at = m.end()
    if at < len(text):
        out.append(text[at:])
    return out


def load(catalogue, data):
    """Everything the checks look at, as plain dicts keyed by message number:
    the wallet's entries of the module's catalogue, and the checks' own data."""
    with open(catalogue, encoding='utf-8') as f:
        entries = [e for e in json.load(f)['entries'] if re.fullmatch(r'wallet\.msg\d{5}', e['key'])]
    d = {'source': {}, 'en': {}, 'zh': {}}
    for lang in LANGS:
        d[lang] = {}
    for e in entries:
        k = int(e['key'][len('wallet.msg'):])
        args = e.get('args', [])
        brand = args[:1] == ['brand']
        d['source'][k] = dict({'k': k, 'src': e['src']}, **({'brand': True} if brand else {}),
                              **({'same': e['en']} if e.get('same') else {}))
        for lang in ('en', 'zh'):
            d[lang][k] = {'k': k, 'args': len(args), 'p': pieces_of(e[lang], len(args))}
        for lang in LANGS:
            if lang in e:
                d[lang][k] = {'k': k, 'p': pieces_of(e[lang], len(args)), 'origin': e['origin'][lang]}
    with open(os.path.join(data, 'given_digests.json'), encoding='utf-8') as f:
        d['digests'] = json.load(f)
    # The texts are written out in the catalogue: no fills are left to put in.
    d['fills'] = {}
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


def source_order(src, arity):
    """The slots in the order the source names them: the brand as 1 at each
    placeholder, the arguments after it at each "@"; a member that takes
    fewer arguments than the source marks does not have the rest."""
    brand = any(b in src for b in BRAND_PLACEHOLDERS)
    marks = re.findall('|'.join([re.escape(b) for b in BRAND_PLACEHOLDERS] + ['@']), src)
    order, n = [], 2 if brand else 1
    for m in marks:
        if m != '@':
            order.append(1)
        else:
            order.append(n)
            n += 1
    return [s for s in order if s <= arity]


def in_order(used, order):
    """Whether the slots stand in the given order, any of them left out."""
    rest = iter(order)
    return all(any(s == o for o in rest) for s in used)


def line_shape(text):
    return text.count('\n')


def sentence_count(text):
    """Sentences by their closing marks; a number's full stop ("1.") closes none."""
    return len(re.findall(r'[\u3002\uff01\uff1f]|(?<![0-9])[.!?](?=\s|$)', text))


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
                if lang in BRAND_PLACED_AS_SOURCE:
                    placed = in_order(used, source_order(src['src'], arity[k]))
                else:
                    plain = [s for s in used if not (src.get('brand') and s == 1)]
                    placed = plain == sorted(plain)
                if not placed:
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
                if KANA.search(text.replace(BULLET, '')):
                    errors.append('%s: kana in a Korean text' % where)
            else:
                # Thai and Vietnamese keep the source's "丨" separator and may
                # use the katakana middle dot as a list bullet.
                if HAN.search(text.replace(SEPARATOR, '')):
                    errors.append('%s: Chinese characters left in the text' % where)
                if KANA.search(text.replace(BULLET, '')) or HANGUL.search(text):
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

    # What the texts quoted for a row fix about it: a fragment it holds (a
    # given number of times, where counted), its lines, its sentences.
    for c in d['constraints']:
        row = d[c['lang']].get(c['k'])
        if row is None:
            continue
        text = fixed_text(row['p'], fills)
        where = '%s msg%05d' % (c['lang'], c['k'])
        if 'fragment' in c:
            times = text.count(c['fragment'])
            if not times:
                errors.append('%s: does not contain %r' % (where, c['fragment']))
            elif times != c.get('count', times):
                errors.append('%s: %r %d times, not %d' % (where, c['fragment'], times, c['count']))
        lines = line_shape(fixed_text(row['p'], fills, 'X')) + 1
        if lines != c.get('lines', lines):
            errors.append('%s: has %d lines, not %d' % (where, lines, c['lines']))
        sentences = sentence_count(text)
        if sentences != c.get('sentences', sentences):
            errors.append('%s: has %d sentences, not %d' % (where, sentences, c['sentences']))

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
        terms = [t for t in d['glossary']['terms'] if not t.get('source_is_description') and t[lang]]
        words = WordIndex(terms, lang)
        for term in terms:
            candidates = set()
            for s in term['source']:
                candidates.update(k for k in by_char.get(s[:1], ()) if s in d['source'][k]['src'])
            for k in sorted(candidates):
                found, inside = words.rendered(fixed_text(d[lang][k]['p'], fills), d['source'][k]['src'], term)
                if found:
                    hits += 1
                else:
                    misses += 1
                    if inside:
                        errors.append('%s msg%05d: %s is rendered only inside %r, a word for %s' % (
                            lang, k, term['source'][0], inside[0], inside[1]['source'][0]))
                    if len(examples) < 5:
                        examples.append('msg%05d %s' % (k, term['source'][0]))
        report.append('%s glossary: %d terms rendered as listed, %d otherwise%s' % (
            lang, hits, misses, (' (e.g. ' + ', '.join(examples) + ')') if examples else ''))
    return errors, warnings, report


class WordIndex:
    """The glossary's renderings of one language, to tell a term that stands
    as a word of its own from one whose last word runs on into a longer,
    different word: "直接紹介者" (direct referrer) holds "直接紹介" (direct
    referral), but its "紹介" is the start of "紹介者", which renders another
    source word, one that the row's source does not hold."""

    def __init__(self, terms, lang):
        self.lang = lang
        self.words = set()
        self.by_char = {}
        for term in terms:
            for word, _ in term[lang]:
                self.words.add(word)
                for ch in set(word):
                    self.by_char.setdefault(ch, []).append((word, term))

    def rendered(self, text, source, term):
        """(found, inside): found when a rendering of the term stands in the
        text as a word of its own; otherwise inside is the longer word and its
        term that took in a rendering standing there, or None."""
        inside = None
        for word, _ in term[self.lang]:
            start = text.find(word)
            while start >= 0:
                longer = self.longer_word(text, start, start + len(word), source, term)
                if longer is None:
                    return True, None
                inside = inside or longer
                start = text.find(word, start + 1)
        return False, inside

    def word_at(self, text, start, end):
        """Whether text[start:end] is a glossary word that begins a word: in
        Korean after a space, in Japanese anywhere but inside a run of katakana
        ("ロック" inside "ブロック" is no word); one letter is too short to tell."""
        if end - start < 2 or text[start:end] not in self.words:
            return False
        before = text[start - 1]
        if self.lang == 'ko':
            return before.isspace()
        return not (KATAKANA.match(before) and KATAKANA.match(text[start]))

    def longer_word(self, text, start, end, source, term):
        """A rendering of a term absent from the source that begins with the
        last word of text[start:end] and runs on past its end."""
        for word, other in self.by_char.get(text[end - 1], ()):
            if other is term or any(s in source for s in other['source']):
                continue
            at = text.find(word, start + 1)
            while 0 <= at < end:
                if at + len(word) > end and self.word_at(text, at, end):
                    return word, other
                at = text.find(word, at + 1)
        return None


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
    d = sample(d, {1, 2, 3, 16, 210, 251, 1008, 1018, 2070, 3059, 4714, 4847, 5150, 5657, 5942, 5953})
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
        ('a text quoted whole for the row kept as written',
         lambda dd: spoil(dd, 'ja', 4714, lambda r: r.update(p=['価格上限 '], origin='written')),
         'ja msg04714: a given text is missing or no longer marked given'),
        ('a term quoted for the row not used', add('ko', 251, ['정기 예금']), "ko msg00251: does not contain '정기예금'"),
        ('a term only inside a longer, different word', add('ja', 1018, ['直接紹介者数']),
         "ja msg01018: 直接下级 is rendered only inside '紹介者'"),
        ('a term only inside a longer, different Korean word', add('ko', 1018, ['직접 추천인 수']),
         "ko msg01018: 直接下级 is rendered only inside '추천인'"),
        ('items run into one line', lambda dd: spoil(dd, 'ko', 5953, lambda r: r.update(p=[r['p'][0].replace('\n', ' ')])),
         'ko msg05953: has 1 lines, not 3'),
        ('a bullet written with a lookalike', lambda dd: spoil(dd, 'ko', 5150, lambda r: r.update(
            p=[p.replace('\n\u30fb', '\n\u00b7', 1) if isinstance(p, str) else p for p in r['p']])),
         "ko msg05150: '\\n\u30fb' 2 times, not 3"),
        ('items ended with another mark', lambda dd: spoil(dd, 'ja', 4847, lambda r: r.update(p=[r['p'][0].replace(';', '\uff1b')])),
         "ja msg04847: does not contain ';  \\n'"),
        ('a paragraph of four sentences', lambda dd: spoil(dd, 'ja', 5657, lambda r: r.update(
            p=[r['p'][0].replace('必要があり、', '必要があります。'), 1, r['p'][2]])),
         'ja msg05657: has 4 sentences, not 3'),
        ('a brand slot moved after the argument', add('vi', 3059, ['Nạp ', 2, ' vào ', 1]),
         "vi msg03059: slots out of the source's order"),
    ]
    failures = []
    errors = check(d)[0]
    if errors:
        failures.append('the unspoilt rows are refused: ' + '; '.join(errors[:3]))
    for what, make, message in cases:
        errors, _, _ = check(make(d))
        if not any(message in e for e in errors):
            failures.append('%s: not reported (%s)' % (what, '; '.join(errors[:3]) or 'no error'))
    warns = check(add('ja', 3, ['一\n二'])(d), glossary=False)[1]
    if not any('ja msg00003: 1 line breaks' in w for w in warns):
        failures.append('a line break against the English: no warning')
    return failures


def main():
    d = load(sys.argv[1], sys.argv[2])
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
