import { describe, expect, it } from 'vitest';
import { readDateValue, writeDateValue, yearInput, cleanDay, EMPTY_PARTS, type DateParts } from './dateValue';

describe('readDateValue', () => {
  it.each([
    ['ABT 1900', { qualifier: 'ABT', day: '', month: '', year: '1900' }],
    ['5 JAN 1900', { qualifier: '', day: '5', month: '1', year: '1900' }],
    ['jan 1900', { qualifier: '', day: '', month: '1', year: '1900' }],
    ['  bef 12 dec 1850 ', { qualifier: 'BEF', day: '12', month: '12', year: '1850' }],
    ['', EMPTY_PARTS],
  ])('reads %j', (text, parts) => {
    expect(readDateValue(text)).toEqual(parts);
  });

  it.each(['5 1900', 'BET 1899 AND 1901', '1 MRT 1900', '12', 'FROM 1900 TO 1910', '@#DJULIAN@ 1 JAN 1700', 'INT 1950 (x)', '1900 x'])(
    'leaves %j to free text',
    (text) => {
      expect(readDateValue(text)).toBeNull();
    },
  );

  it('writes a read lower-case month with its code', () => {
    expect(writeDateValue(readDateValue('jan 1900')!)).toBe('JAN 1900');
  });
});

describe('writeDateValue', () => {
  const parts = (p: Partial<DateParts>): DateParts => ({ ...EMPTY_PARTS, ...p });
  it.each([
    [parts({ day: '07', month: '3', year: '1946' }), '7 MAR 1946'],
    [parts({ day: '7', year: '1946' }), '1946'],
    [parts({ qualifier: 'ABT', day: '7', month: '3', year: '' }), ''],
    [parts({ qualifier: 'EST', month: '12', year: '12' }), 'EST DEC 12'],
  ])('%j gives %j', (p, text) => {
    expect(writeDateValue(p)).toBe(text);
  });
});

// Types text into the year box one key at a time, as a user does, and
// returns the last value the field wrote.
function typeKeys(text: string, start: DateParts = EMPTY_PARTS): string {
  let parts = start;
  let box = start.year;
  let written = '';
  for (const ch of text) {
    const next = yearInput(parts, box + ch);
    parts = next.parts;
    box = next.box;
    written = writeDateValue(parts);
  }
  return written;
}

describe('the year box', () => {
  it.each([
    ['1990-12-31', '31 DEC 1990'],
    ['31/12/1946', '31 DEC 1946'],
    ['1946-12-31', '31 DEC 1946'],
    ['07/03/1946', '7 MAR 1946'],
    ['1990.3.12', '12 MAR 1990'],
    ['1900', '1900'],
  ])('typed key by key, %j writes %j', (typed, value) => {
    expect(typeKeys(typed)).toBe(value);
  });

  it('keeps the qualifier when a whole date is pasted', () => {
    const { parts } = yearInput({ ...EMPTY_PARTS, qualifier: 'ABT' }, '1946-12-31');
    expect(writeDateValue(parts)).toBe('ABT 31 DEC 1946');
  });

  it('changes nothing while the text is no form yet', () => {
    const start = { ...EMPTY_PARTS, day: '3', month: '12', year: '1990' };
    expect(yearInput(start, '1990-1').parts).toEqual(start);
  });

  it('clearing the year empties the value', () => {
    expect(writeDateValue(yearInput({ qualifier: 'ABT', day: '1', month: '2', year: '1900' }, '').parts)).toBe('');
  });

  it('drops a month outside 1 to 12 with its day', () => {
    expect(writeDateValue(yearInput(EMPTY_PARTS, '31/13/1946').parts)).toBe('1946');
  });

  it('the day box keeps at most two digits', () => {
    expect(cleanDay('a1b23')).toBe('12');
  });
});
