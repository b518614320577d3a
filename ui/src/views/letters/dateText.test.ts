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
    ['nl', '12 XYZ 1950', '12 XYZ 1950'],
    ['es', '12 XYZ 1950', '12 XYZ 1950'],
  ])('%s: %s gives %s', (lang, value, expected) => {
    expect(dateText(value, lang)).toBe(expected);
  });

  it.each([
    ['nl', 'ABT 1900', 'omstreeks 1900'],
    ['nl', 'BET 1899 AND 1901', 'tussen 1899 en 1901'],
    ['nl', 'from 1900  to  3 feb 1910', 'van 1900 tot 3 februari 1910'],
    ['nl', 'TO 1920', 'tot 1920'],
    ['en', 'BEF 2 JAN 1900', 'before 2 January 1900'],
    ['en', 'FROM 1900', 'from 1900'],
    ['fr', 'EST 1850', '1850 (estimé)'],
    ['de', 'BET 1 MAR 1950 AND 1951', 'zwischen 1. März 1950 und 1951'],
    ['nl', '(in de zomer)', '(in de zomer)'],
    ['en', '  INT 1900 (census)  ', '1900 (census)'],
  ])('%s: %s gives %s', (lang, value, expected) => {
    expect(dateText(value, lang)).toBe(expected);
  });

  // Dutch and English word a date as the core's documents do.
  it.each([
    ['ABT    1969', 'omstreeks 1969', 'about 1969'],
    ['AFT 1989', 'na 1989', 'after 1989'],
    ['FROM 1900 TO 1910', 'van 1900 tot 1910', 'from 1900 to 1910'],
    ['4 JUN 1738', '4 juni 1738', '4 June 1738'],
    ['996', '996', '996'],
    ['12 MAR 1637/38', '12 maart 1637/38', '12 March 1637/38'],
    ['@#DJULIAN@ 12 MAR 1638', '12 maart 1638 (juliaans)', '12 March 1638 (Julian)'],
    ['JULIAN 12 MAR 1637/38', '12 maart 1637/38 (juliaans)', '12 March 1637/38 (Julian)'],
    ['ABT @#DJULIAN@ 1700', 'omstreeks 1700 (juliaans)', 'about 1700 (Julian)'],
    ['BET @#DJULIAN@ 1700 AND @#DJULIAN@ 1710', 'tussen 1700 en 1710 (juliaans)', 'between 1700 and 1710 (Julian)'],
    ['FROM @#DJULIAN@ 1700 TO 1710', 'van 1700 (juliaans) tot 1710', 'from 1700 (Julian) to 1710'],
    ['@#DGREGORIAN@ 1 JAN 1900', '1 januari 1900', '1 January 1900'],
    ['@#DHEBREW@ 1 TSH 5780', '1 Tisjri 5780 (joods)', '1 Tishrei 5780 (Hebrew)'],
    ['HEBREW ADS 5779', 'Adar II 5779 (joods)', 'Adar II 5779 (Hebrew)'],
    ['@#DFRENCH R@ 12 PLUV 2', '12 pluviôse 2 (Frans republikeins)', '12 Pluviôse 2 (French Republican)'],
    ['FRENCH_R 3 COMP 11', '3 sansculottides 11 (Frans republikeins)', '3 Sansculottides 11 (French Republican)'],
    ['INT 4 JUN 1700 (volgens de grafsteen)', '4 juni 1700 (volgens de grafsteen)', '4 June 1700 (volgens de grafsteen)'],
    ['20 JUL', '20 juli', '20 July'],
    ['DEC', 'december', 'December'],
    ['32 JUL', '32 JUL', '32 JUL'],
    ['  in de zomer  van 1740 ', 'in de zomer  van 1740', 'in de zomer  van 1740'],
    ['INT next summer (as planned)', 'INT next summer (as planned)', 'INT next summer (as planned)'],
    ['4 JUNE 1738', '4 JUNE 1738', '4 JUNE 1738'],
  ])('%s gives %s and %s', (value, dutch, english) => {
    expect(dateText(value, 'nl')).toBe(dutch);
    expect(dateText(value, 'en')).toBe(english);
  });

  // The other letter languages keep their own forms and name the calendar in their words.
  it.each([
    ['de', '@#DJULIAN@ 12 MAR 1638', '12. März 1638 (julianisch)'],
    ['es', 'BET 12 MAR 1637/38 AND 1640', 'entre 12 de marzo de 1637/38 y 1640'],
    ['fr', '@#DFRENCH R@ 12 PLUV 2', '12 Pluviôse 2 (républicain)'],
    ['zh', 'JULIAN 12 MAR 1638', '1638年3月12日（儒略历）'],
    ['es', '20 JUL', '20 de julio'],
    ['zh', '20 JUL', '7月20日'],
    ['de', '20 JUL', '20. Juli'],
  ])('%s: %s gives %s', (lang, value, expected) => {
    expect(dateText(value, lang)).toBe(expected);
  });

  it('leaves no GEDCOM keyword in any letter language', () => {
    const keyword = /\b(ABT|BEF|AFT|BET|AND|FROM|TO|INT|EST|CAL|JULIAN|HEBREW|FRENCH_R|TSH|PLUV|JAN|MAR|JUN|DEC)\b|@#D/;
    const values = ['ABT    1969', '20 JUL', 'BET @#DJULIAN@ 1700 AND 1710', 'FROM 12 MAR 1637/38 TO 1640', 'TO 4 JUN 1738', 'EST 1850',
      'CAL DEC 1850', '@#DHEBREW@ 1 TSH 5780', 'FRENCH_R PLUV 2', 'INT 4 JUN 1700 (grafsteen)'];
    for (const { id } of LETTER_LANGUAGES) {
      for (const value of values) expect(dateText(value, id), `${id} ${value}`).not.toMatch(keyword);
    }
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
