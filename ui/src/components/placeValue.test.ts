import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { PlaceRow } from '../lib/types';
import {
  PlaceSuggester,
  SUGGEST_DELAY_MS,
  isQueryLongEnough,
  moveActive,
  rowForEnter,
  placeQuery,
  suggestionDetail,
  suggestionTitle,
  townPart,
} from './placeValue';

describe('placeQuery', () => {
  it.each([
    ['Vienna, Austria', 'Vienna, Austria'], // the country decides which Vienna
    ['Westminster,Palace,London,England', 'Westminster,Palace,London,England'],
    ['8200 Sint-Michiels, West-Vlaanderen, BELGIUM', '8200 Sint-Michiels, West-Vlaanderen, BELGIUM'],
    ['  Gent , België ', 'Gent , België'],
    ['Gent', 'Gent'],
    ['123 Straat', '123 Straat'],
    ['8200', '8200'], // a postcode alone: no blank follows it
    ['8200 G', null], // the town is one letter
    ['G, België', null],
    [', België', null],
    ['', null],
  ])('%j asks for %j', (value, query) => {
    expect(placeQuery(value)).toBe(query);
  });

  it.each([
    ['8200 Sint-Michiels, West-Vlaanderen, BELGIUM', 'Sint-Michiels'],
    ['1011  Amsterdam', 'Amsterdam'], // any blanks after the postcode
    ['12345 Köln', 'Köln'], // five digits
    ['123 Straat', '123 Straat'], // three digits are no postcode
    ['123456 X', '123456 X'], // nor are six
    ['  Gent , België', 'Gent'],
    [', België', ''],
  ])('the town of %j is %j', (value, town) => {
    expect(townPart(value)).toBe(town);
  });

  it.each([
    ['', false],
    ['G', false],
    ['Ge', true],
    ['Ée', true],
    ['😀', false], // one character, two code units
  ])('%j is long enough: %s', (query, enough) => {
    expect(isQueryLongEnough(query)).toBe(enough);
  });
});

describe('suggestion rows', () => {
  it.each([
    [{ postcode: '8200', name: 'Sint-Michiels', region: 'West-Vlaanderen', country: 'BELGIUM' }, '8200 Sint-Michiels', 'West-Vlaanderen · BELGIUM'],
    [{ postcode: null, name: 'Rijsel', region: '', country: 'FRANCE' }, 'Rijsel', 'FRANCE'],
    [{ postcode: '', name: 'Gent', region: 'Oost-Vlaanderen', country: 'BELGIUM' }, 'Gent', 'Oost-Vlaanderen · BELGIUM'],
  ])('%j reads %j and %j', (row, title, detail) => {
    expect(suggestionTitle(row)).toBe(title);
    expect(suggestionDetail(row)).toBe(detail);
  });

  it.each([
    [0, 3, 'ArrowDown', 1],
    [2, 3, 'ArrowDown', 0], // from the last to the first
    [0, 3, 'ArrowUp', 2], // from the first to the last
    [1, 3, 'ArrowUp', 0],
    [0, 1, 'ArrowDown', 0],
  ] as const)('row %i of %i after %s is %i', (active, count, key, next) => {
    expect(moveActive(active, count, key)).toBe(next);
  });
});

function row(name: string, certain = false): PlaceRow {
  return {
    canonical: `${name}, BELGIUM`,
    postcode: null,
    name,
    region: '',
    country: 'BELGIUM',
    lat: 51,
    lon: 4,
    exact: certain,
    distance_km: null,
    former: null,
    certain,
  };
}

describe('rowForEnter', () => {
  const certain = [row('Gent', true), row('Gentbrugge')];
  const guess = [row('Castile'), row('Castilenti')];
  it.each([
    ['the certain first row, untouched', certain, 0, false, 'Gent'],
    ['no guess the user did not choose', guess, 0, false, null],
    ['the row the user moved to', guess, 1, true, 'Castilenti'],
    ['the first, moved back to', guess, 0, true, 'Castile'],
    ['nothing from an empty list', [], 0, false, null],
  ] as const)('takes %s', (_what, rows, active, moved, name) => {
    expect(rowForEnter(rows, active, moved)?.name ?? null).toBe(name);
  });
});

describe('PlaceSuggester', () => {
  let shown: PlaceRow[][];
  let pending: { query: string; hint: string | null; resolve: (rows: PlaceRow[]) => void; reject: (e: unknown) => void }[];
  let suggester: PlaceSuggester;

  beforeEach(() => {
    vi.useFakeTimers();
    shown = [];
    pending = [];
    suggester = new PlaceSuggester(
      (query, hint) => new Promise((resolve, reject) => pending.push({ query, hint, resolve, reject })),
      (rows) => shown.push(rows),
    );
  });
  afterEach(() => vi.useRealTimers());

  it('asks once, after the typing pauses, for the whole text', async () => {
    for (const typed of ['8', '82', '8200 G', '8200 Ge', '8200 Gent', '8200 Gent, Belg']) {
      suggester.input(typed, null);
      await vi.advanceTimersByTimeAsync(SUGGEST_DELAY_MS - 1);
    }
    expect(pending).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    expect(pending.map((p) => [p.query, p.hint])).toEqual([['8200 Gent, Belg', null]]);
    pending[0].resolve([row('Gent')]);
    await vi.runAllTimersAsync();
    expect(shown.at(-1)).toEqual([row('Gent')]);
  });

  it('sends nothing for one character and clears what was shown', async () => {
    suggester.input('Gent', 'BELGIUM');
    await vi.advanceTimersByTimeAsync(SUGGEST_DELAY_MS);
    expect(pending.map((p) => p.hint)).toEqual(['BELGIUM']);
    suggester.input('G', null);
    await vi.runAllTimersAsync();
    expect(pending).toHaveLength(1);
    expect(shown).toEqual([[]]);
    pending[0].resolve([row('Gent')]); // the answer to the longer text comes too late
    await vi.runAllTimersAsync();
    expect(shown).toEqual([[]]);
  });

  it('never shows an older answer over a newer one', async () => {
    suggester.input('Ge', null);
    await vi.advanceTimersByTimeAsync(SUGGEST_DELAY_MS);
    suggester.input('Gent', null);
    await vi.advanceTimersByTimeAsync(SUGGEST_DELAY_MS);
    const [older, newer] = pending;
    newer.resolve([row('Gent')]);
    await vi.runAllTimersAsync();
    older.resolve([row('Geel'), row('Gent')]);
    await vi.runAllTimersAsync();
    expect(shown).toEqual([[row('Gent')]]);
  });

  it('empties the list when the core fails, and drops answers after cancel', async () => {
    suggester.input('Gent', null);
    await vi.advanceTimersByTimeAsync(SUGGEST_DELAY_MS);
    pending[0].reject('geen bestand geopend');
    await vi.runAllTimersAsync();
    expect(shown).toEqual([[]]);

    suggester.input('Brugge', null);
    await vi.advanceTimersByTimeAsync(SUGGEST_DELAY_MS);
    suggester.cancel(); // a pick
    pending[1].resolve([row('Brugge')]);
    suggester.input('Brussel', null);
    suggester.cancel(); // picked before the pause was over: nothing is sent
    await vi.runAllTimersAsync();
    expect(pending).toHaveLength(2);
    expect(shown).toEqual([[]]);
  });
});
