import { describe, expect, it } from 'vitest';
import { compareRows, placeInList } from './personOrder';
import type { PersonRow } from './types';

const person = (xref: string, given: string, surname: string, birth_year: number | null = null) =>
  ({ xref, given, surname, birth_year }) as PersonRow;

describe('the person list order', () => {
  // The order the core's list test holds, for the same persons.
  it('sorts as the core does: named first, surname, given names, no year before a year', () => {
    const rows = [
      person('@N1@', '', ''),
      person('@Z@', 'Piet', 'Zwart'),
      person('@E@', 'Anna', 'Éclair'),
      person('@B1@', 'Jan', 'bakker', 1901),
      person('@B2@', 'Jan', 'Bakker'),
      person('@B3@', 'Jan', 'BAKKER', 1890),
      person('@G@', 'Karel', ''),
      person('@A@', 'Zus', 'Bakker'),
    ];
    const sorted = [...rows].sort(compareRows).map((p) => p.xref);
    expect(sorted).toEqual(['@G@', '@B2@', '@B3@', '@B1@', '@A@', '@Z@', '@E@', '@N1@']);
  });

  it.each([
    ['an unchanged key keeps its place', '@I2@', person('@I2@', 'Jan', 'Bakker', 1900), ['@I1@', '@I2@', '@I3@']],
    ['a new surname moves the row', '@I1@', person('@I1@', 'An', 'Zwart'), ['@I2@', '@I3@', '@I1@']],
    ['a new year moves it among its namesakes', '@I3@', person('@I3@', 'Jan', 'Bakker', 1800), ['@I1@', '@I3@', '@I2@']],
    ['a tie goes after the rows it ties with', '@I1@', person('@I1@', 'Jan', 'Bakker', 1900), ['@I2@', '@I1@', '@I3@']],
  ])('%s', (_name, xref, row, order) => {
    const rows = [person('@I1@', 'An', 'Aerts'), person('@I2@', 'Jan', 'Bakker', 1900), person('@I3@', 'Piet', 'Smit')];
    if (xref === '@I3@') rows[2] = person('@I3@', 'Jan', 'Bakker', 1950);
    const placed = placeInList(rows, rows.findIndex((p) => p.xref === xref), row);
    expect(placed.map((p) => p.xref)).toEqual(order);
    expect(placed.find((p) => p.xref === xref)).toBe(row);
  });
});
