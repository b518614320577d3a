import { describe, expect, it } from 'vitest';
import { fill } from '../../lib/i18n.svelte';
import type { FamilyPhotoInfo, PersonRow, YearEstimate } from '../../lib/types';
import { droppedPhoto, estimateText, familyPhotoCount, familyPhotoLine, shownFamilyPhotos } from './overview';

const t = (key: string, values?: Record<string, string | number>) => fill(key, values);
const estimate = (from: number | null, to: number | null, conflict = false): YearEstimate => ({ from, to, conflict });

function photo(xref: string, tagged: string[], extra: Partial<FamilyPhotoInfo> = {}): FamilyPhotoInfo {
  return {
    xref,
    file: `images/family/${xref}.jpg`,
    path: `/t/images/family/${xref}.jpg`,
    exists: true,
    title: '',
    date: '',
    width: 0,
    height: 0,
    tags: tagged.map((p) => ({ person: { xref: p } as PersonRow, rect: { x: 0, y: 0, w: 1, h: 1 } })),
    estimate: estimate(null, null),
    quality: [],
    missing: [],
    ...extra,
  };
}

describe('dropped files', () => {
  it.each([
    [['/a/brief.pdf', '/a/Scan.JPG'], '/a/Scan.JPG'],
    [['/a/x.tiff', '/a/y.png'], '/a/x.tiff'],
    [['/a/notes.txt', '/a/jpg'], null],
    [[], null],
  ])('%j opens %s', (paths, expected) => {
    expect(droppedPhoto(paths)).toBe(expected);
  });
});

describe('family-photo cards', () => {
  const all = [photo('@O1@', ['@I1@', '@I2@']), photo('@O2@', ['@I2@']), photo('@O3@', [])];

  it('shows the photos of the person filtered by, and counts them against all', () => {
    expect(shownFamilyPhotos(all, '@I1@').map((p) => p.xref)).toEqual(['@O1@']);
    expect(shownFamilyPhotos(all, null)).toHaveLength(3);
    expect(familyPhotoCount(2, 7, true)).toBe('(2/7)');
    expect(familyPhotoCount(3, 3, false)).toBe('(3)');
  });

  it.each([
    ['with a date and a size', photo('@O1@', ['@I1@', '@I2@'], { date: '1952', width: 800, height: 600 }), '2 personen · 1952 · 800×600'],
    ['with a presumed period', photo('@O1@', ['@I1@'], { estimate: estimate(1921, null) }), '1 persoon · vermoedelijk 1921–?'],
    ['with nothing known', photo('@O1@', []), '0 personen'],
  ])('%s', (_name, info, expected) => {
    expect(familyPhotoLine(info, t)).toBe(expected);
  });
});

describe('estimate text', () => {
  it.each([
    [null, ''],
    [estimate(null, null), ''],
    [estimate(1925, 1990), 'tussen 1925 en 1990'],
    [estimate(null, 1950), 'vóór 1950'],
    [estimate(1930, null), 'na 1930'],
    [estimate(1950, 1940, true), 'onmogelijke combinatie (geboren 1950, overleden 1940)'],
  ])('%j', (est, expected) => {
    expect(estimateText(est, t)).toBe(expected);
  });
});
