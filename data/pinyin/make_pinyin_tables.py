#!/usr/bin/env python3
"""Builds the pinyin initial tables (PinYinTables.inc) from the Unihan readings.

Run once:  python3 make_pinyin_tables.py [/usr/share/unicode] > PinYinTables.inc
Source: Unihan_Readings.txt(.bz2) and Unihan_DictionaryLikeData.txt(.bz2), Debian's unicode-data.

Code table: one capital letter per character U+4E00..U+9FA5, the initial of its kMandarin
reading (the most common reading in the People's Republic). Characters without any Mandarin
reading in the source are listed in NO_READING.

Polyphone table: 375 characters of GB2312 whose modern readings (kXHC1983, kTGHZ2013 and
kHanyuPinlu together) start with more than one initial, or that have several readings with one
initial; 351 with two distinct initials, 13 with three, 11 with one. The most used ones are taken
(kHanyuPinlu corpus counts, then the kFrequency class). The preferred initial (the kMandarin
reading) comes first, the others follow in dictionary order. GB2312 has too few characters with
three modern initials, so the rest of the three-initial entries add the older kHanyuPinyin
readings of the most used two-initial characters. FIXED_ENTRIES are the readings the client's
users rely on and are kept as they stand.
"""
import bz2
import collections
import os
import sys
import unicodedata

FIRST, LAST = 0x4E00, 0x9FA5
COUNTS = {2: 351, 3: 13, 1: 11}

# Unit compounds and two rare characters that Unihan gives no Mandarin reading.
NO_READING = {
    0x5159: 'S',  # shike, decagram
    0x5161: 'B',  # baike, hectogram
    0x55E7: 'J',  # jialun, gallon
    0x685B: 'L',  # no Mandarin reading; Cantonese lung
    0x70EA: 'G',  # no Mandarin reading; Cantonese gwaan
    0x74E7: 'S',  # shike, decagram
    0x74F0: 'F',  # fenke, decigram
    0x74F1: 'H',  # haoke, milligram
    0x74FC: 'L',  # no Mandarin reading; Cantonese lei
    0x7505: 'L',  # like, centigram
}
# Code-table letters the client relies on where kMandarin reads otherwise.
FIXED_CODES = {'行': 'H'}
# Polyphone entries the client relies on, preferred initial first.
FIXED_ENTRIES = {
    '重': 'ZC', '长': 'CZ', '行': 'HX', '会': 'HK', '乐': 'LY', '单': 'DCS', '参': 'SC',
    '调': 'TD', '伽': 'JQG', '呵': 'KHA', '啊': 'A',
}


def open_text(folder, name):
    path = os.path.join(folder, name)
    if os.path.exists(path):
        return open(path, encoding='utf-8')
    return bz2.open(path + '.bz2', 'rt', encoding='utf-8')


def load(folder):
    fields = collections.defaultdict(dict)
    for name in ('Unihan_Readings.txt', 'Unihan_DictionaryLikeData.txt'):
        for line in open_text(folder, name):
            if line.startswith('#') or not line.strip():
                continue
            cp, field, value = line.rstrip('\n').split('\t')
            code = int(cp[2:], 16)
            if FIRST <= code <= LAST:
                fields[code][field] = value
    return fields


def initial(reading):
    return unicodedata.normalize('NFD', reading)[0].upper()


def mandarin(d):
    return d['kMandarin'].split()[0] if 'kMandarin' in d else None


def modern_readings(d):
    out = []
    for field in ('kXHC1983', 'kTGHZ2013'):
        for item in d.get(field, '').split():
            for r in item.split(':')[-1].split(','):
                if r not in out:
                    out.append(r)
    for item in d.get('kHanyuPinlu', '').split():
        r = item.split('(')[0]
        if r not in out:
            out.append(r)
    return out


def corpus_count(d):
    return sum(int(x.split('(')[1][:-1]) for x in d.get('kHanyuPinlu', '').split())


def in_gb2312(code):
    try:
        chr(code).encode('gb2312')
        return True
    except UnicodeEncodeError:
        return False


def code_table(fields):
    letters = []
    for code in range(FIRST, LAST + 1):
        r = mandarin(fields.get(code, {}))
        letters.append(initial(r) if r else NO_READING[code])
    for ch, letter in FIXED_CODES.items():
        letters[ord(ch) - FIRST] = letter
    return ''.join(letters)


def polyphone_initials(d):
    readings = modern_readings(d)
    if len(readings) < 2:
        return None
    preferred = initial(mandarin(d)) if mandarin(d) else initial(readings[0])
    letters = [preferred]
    for r in readings:
        if initial(r) not in letters:
            letters.append(initial(r))
    return ''.join(letters)


def polyphones(fields):
    chosen = {ch: letters for ch, letters in FIXED_ENTRIES.items()}
    need = dict(COUNTS)
    for letters in chosen.values():
        need[len(letters)] -= 1
    ranked = []
    for code, d in fields.items():
        if chr(code) in chosen or not in_gb2312(code):
            continue
        letters = polyphone_initials(d)
        if letters:
            frequency_class = int(d.get('kFrequency', '9'))
            ranked.append((-corpus_count(d), frequency_class, code, letters))
    ranked.sort()
    for _, _, code, letters in ranked:
        if need.get(len(letters), 0) > 0:
            chosen[chr(code)] = letters
            need[len(letters)] -= 1
    if any(need.values()):
        # Too few characters with three modern initials: fill from the older dictionary readings.
        for _, _, code, letters in ranked:
            if need[3] == 0:
                break
            d = fields[code]
            if chr(code) in chosen or 'kHanyuPinyin' not in d:
                continue
            extra = list(letters)
            for r in d['kHanyuPinyin'].split()[0].split(':')[1].split(','):
                if initial(r) not in extra:
                    extra.append(initial(r))
            if len(extra) == 3:
                chosen[chr(code)] = ''.join(extra)
                need[3] -= 1
    return sorted(chosen.items(), key=lambda item: ord(item[0]))


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else '/usr/share/unicode'
    fields = load(folder)
    table = code_table(fields)
    entries = polyphones(fields)
    out = sys.stdout
    out.write('// Generated by data/pinyin/make_pinyin_tables.py from the Unihan readings. Do not edit.\n')
    out.write('// Code table: the pinyin initial of every character U+4E00..U+9FA5.\n')
    out.write('static const char kCodeTable[] =\n')
    for i in range(0, len(table), 100):
        out.write('    "%s"\n' % table[i:i + 100])
    out.write(';\n\n')
    out.write('// Polyphones: character, initials of its readings (the preferred one first).\n')
    out.write('static const PolyphoneEntry kPolyphones[] = {\n')
    for ch, letters in entries:
        out.write('    {0x%04X, "%s"}, // %s\n' % (ord(ch), letters, ch))
    out.write('};\n')
    counts = collections.Counter(table)
    lengths = collections.Counter(len(l) for _, l in entries)
    differ = sum(1 for ch, l in entries if l[0] != table[ord(ch) - FIRST])
    sys.stderr.write('letters %s\n' % sorted(counts.items()))
    sys.stderr.write('polyphones %d by length %s, preferred differs from code table: %d\n'
                     % (len(entries), sorted(lengths.items()), differ))


if __name__ == '__main__':
    main()
