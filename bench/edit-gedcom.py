#!/usr/bin/env python3
"""Make the 'other file' of a merge benchmark from a tree: an edited copy.

    edit-gedcom.py INPUT.ged OUTPUT.ged

Every 5th person gains an occupation, every 7th loses its first DATE line's
day (a coarser date), every 11th birth place is spelled in upper case, every
13th person is left out, and 50 new persons are added, each as a child of an
existing family. Bytes are read as latin-1 so the output keeps the input's
encoding. Python 3 standard library only.
"""
import re
import sys

source, target = sys.argv[1], sys.argv[2]
with open(source, encoding='latin-1', newline='') as f:
    lines = f.read().splitlines()

out, persons, families, skip = [], 0, [], False
date_done = False
for line in lines:
    m = re.match(r'0 (@[^@]+@) (\w+)', line)
    if m or line.startswith('0 '):
        skip = False
        if m and m.group(2) == 'INDI':
            persons += 1
            date_done = False
            if persons % 13 == 0:
                skip = True
                continue
            out.append(line)
            if persons % 5 == 0:
                out.append('1 OCCU Boer')
            continue
        if m and m.group(2) == 'FAM':
            families.append(m.group(1))
        if line.startswith('0 TRLR'):
            for i in range(50):
                out.append(f'0 @NEW{i}@ INDI')
                out.append(f'1 NAME Nieuw{i} /Benchmark/')
                out.append('1 BIRT')
                out.append(f'2 DATE {1 + i % 28} MAR {1800 + i}')
                out.append('2 PLAC Utrecht, Nederland')
                if families:
                    out.append(f'1 FAMC {families[i % len(families)]}')
        out.append(line)
        continue
    if skip:
        continue
    if persons % 7 == 0 and not date_done and re.match(r'2 DATE \d{1,2} ', line):
        line = re.sub(r'2 DATE \d{1,2} ', '2 DATE ', line, count=1)
        date_done = True
    if persons % 11 == 0 and line.startswith('2 PLAC '):
        line = line.upper().replace('2 PLAC ', '2 PLAC ', 1)
    out.append(line)

with open(target, 'w', encoding='latin-1', newline='') as f:
    f.write('\r\n'.join(out) + '\r\n')
