import { describe, expect, it } from 'vitest';
import { dateText, eventText, isFullDate, isoToday, placeText, todayText } from './dateText';
import { LETTER_LANGUAGES } from './letterLanguages';

describe('dates in each letter language', () => {
  it.each([
    ['nl', '12 MAR 1950', '12 maart 1950'],
    ['nl', 'MAR 1950', 'maart 1950'],
    ['nl', '1950', '1950'],
    ['nl', '03 mar 1950', '3 maart 1950'],
    ['en', '12 MAR 1950', '12 March 1950'],
    ['es', '12 MAR 1950', '12 de marzo de 1950'],
    ['es', 'MAR 1950', 'marzo de 1950'],
    ['pt', '1 DEC 1899', '1 de dezembro de 1899'],
    ['zh', '12 MAR 1950', '1950年3月12日'],
    ['zh', 'MAR 1950', '1950年3月'],
    ['zh', '1950', '1950年'],
    ['de', '12 MAR 1950', '12. März 1950'],
    ['de', 'MAR 1950', 'März 1950'],
    ['fr', '1 AUG 1914', '1 août 1914'],
    ['id', '17 AUG 1945', '17 Agustus 1945'],
    ['ar', '5 JAN 1900', '5 يناير 1900'],
    ['nl', '12 XYZ 1950', '12 1950'],
    ['es', '12 XYZ 1950', '1950'],
  ])('%s: %s gives %s', (lang, value, expected) => {
    expect(dateText(value, lang)).toBe(expected);
  });

  it.each([
    ['nl', 'ABT 1900', 'ongeveer 1900'],
    ['nl', 'BET 1899 AND 1901', 'tussen 1899 en 1901'],
    ['nl', 'from 1900  to  3 feb 1910', 'van 1900 tot 3 februari 1910'],
    ['nl', 'TO 1920', 'tot 1920'],
    ['en', 'BEF 2 JAN 1900', 'before 2 January 1900'],
    ['en', 'FROM 1900', 'from 1900'],
    ['fr', 'EST 1850', '1850 (estimé)'],
    ['de', 'BET 1 MAR 1950 AND 1951', 'zwischen 1. März 1950 und 1951'],
    ['nl', '(in de zomer)', '(in de zomer)'],
    ['en', '  INT 1900 (census)  ', 'INT 1900 (census)'],
  ])('%s: %s gives %s', (lang, value, expected) => {
    expect(dateText(value, lang)).toBe(expected);
  });

  it('writes today in every language with the same parts', () => {
    const now = new Date(2026, 2, 3);
    const expected: Record<string, string> = {
      nl: '3 maart 2026',
      en: '3 March 2026',
      es: '3 de marzo de 2026',
      zh: '2026年3月3日',
      de: '3. März 2026',
      it: '3 marzo 2026',
    };
    for (const { id } of LETTER_LANGUAGES) {
      expect(todayText(id, now)).toContain('2026');
      if (expected[id]) expect(todayText(id, now)).toBe(expected[id]);
    }
    expect(isoToday(now)).toBe('2026-03-03');
  });
});

describe('places and events', () => {
  it.each([
    ['2000 Antwerpen, Antwerpen, België', 'Antwerpen'],
    ['9000 Gent, Oost-Vlaanderen, België', 'Gent (Oost-Vlaanderen)'],
    [' Leuven ,, Vlaams-Brabant ', 'Leuven (Vlaams-Brabant)'],
    ['Brugge', 'Brugge'],
    [' , ', ''],
  ])('%s gives %s', (place, expected) => {
    expect(placeText(place)).toBe(expected);
  });

  it('joins date and place by the language', () => {
    expect(eventText('12 MAR 1950', 'Gent, Oost-Vlaanderen', 'nl')).toBe('12 maart 1950 in Gent (Oost-Vlaanderen)');
    expect(eventText('12 MAR 1950', 'Gent', 'fr')).toBe('12 mars 1950, Gent');
    expect(eventText('', 'Gent', 'en')).toBe('Gent');
    expect(eventText('ABT 1900', ' ', 'en')).toBe('about 1900');
    expect(eventText('', '', 'en')).toBe('');
  });

  it.each([
    ['12 MAR 1950', true],
    [' 1 jan 1900 ', true],
    ['MAR 1950', false],
    ['ABT 12 MAR 1950', false],
    ['12 MAR 950', false],
  ])('%s is a full date: %s', (text, full) => {
    expect(isFullDate(text)).toBe(full);
  });
});
