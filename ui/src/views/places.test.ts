import { describe, expect, it } from 'vitest';
import type { PlaceListRow, PlaceRow, PlaceStatus } from '../lib/types';
import {
  alternativesToOffer,
  changes,
  filterCount,
  formerFor,
  formerToConfirm,
  initialKeepFormer,
  initialTargets,
  proposalToOffer,
  renamePairs,
  statusCounts,
  takeAllProposals,
  takeSureProposals,
  visibleRows,
  withEntry,
  type PlaceFilter,
} from './places';

function place(canonical: string, name: string, former: string | null = null): PlaceRow {
  return { canonical, postcode: null, name, region: '', country: '', lat: 1, lon: 2, exact: true, distance_km: null, former, certain: false };
}

function row(raw: string, status: PlaceStatus, proposal: PlaceRow | null, alternatives: PlaceRow[] = []): PlaceListRow {
  return { raw, count: 1, canonical: false, has_coords: proposal !== null, proposal, alternatives, status };
}

const gent = place('9000 Gent, Oost-Vlaanderen, BELGIUM', 'Gent');
const jakarta = place('Jakarta, Jakarta, INDONESIA', 'Jakarta', 'Batavia');
const lille = place('Lille, Hauts-de-France, FRANCE', 'Lille', 'Rijsel');
const rijssel = place('Rijssel, Overijssel, NETHERLANDS', 'Rijssel');
const amsterdams = ['Noord-Holland', 'New York', 'KwaZulu-Natal', 'Limpopo', 'Ontario'].map((r) =>
  place(`Amsterdam, ${r}`, 'Amsterdam'),
);

const ROWS: PlaceListRow[] = [
  row('Gent, België', 'zeker', gent),
  row('9000 Gent, Oost-Vlaanderen, BELGIUM', 'ok', gent),
  row('Batavia', 'zeker', jakarta),
  row('Rijsel', 'keuze', lille, [lille, rijssel]),
  row('1011', 'keuze', amsterdams[0], amsterdams), // a text that looks like a number keeps its place
  row('Xyzzy', 'geen', null),
];

describe('counts and filters', () => {
  const counts = statusCounts(ROWS);

  it('counts each status and what each filter button shows', () => {
    expect(counts).toEqual({ ok: 1, zeker: 2, keuze: 2, geen: 1 });
    const buttons = (['open', 'zeker', 'keuze', 'geen', 'alle'] as PlaceFilter[]).map((f) => filterCount(f, ROWS, counts));
    expect(buttons).toEqual([5, 2, 2, 1, 6]);
  });

  const targets = withEntry(initialTargets(ROWS), 'Xyzzy', 'Nergenshuizen');
  it.each([
    ['open', '', ['Gent, België', 'Batavia', 'Rijsel', '1011', 'Xyzzy']], // rows in order are hidden
    ['alle', '', ROWS.map((r) => r.raw)],
    ['keuze', '', ['Rijsel', '1011']],
    ['alle', 'GENT', ['Gent, België', '9000 Gent, Oost-Vlaanderen, BELGIUM']], // either case
    ['alle', 'jakarta', ['Batavia']], // the chosen new text matches too
    ['alle', 'nergens', ['Xyzzy']], // also a text the user typed
    ['zeker', 'oost-vl', ['Gent, België']], // both filters at once
    ['geen', 'gent', []],
  ] as const)('filter %s with %j shows %j', (filter, text, raws) => {
    expect(visibleRows(ROWS, targets, filter, text).map((r) => r.raw)).toEqual(raws);
  });
});

describe('choices', () => {
  it('starts with only the sure proposals chosen, and keeps every former name', () => {
    const targets = initialTargets(ROWS);
    expect(changes(targets)).toEqual([
      ['Gent, België', gent.canonical],
      ['Batavia', jakarta.canonical],
    ]);
    expect([...initialKeepFormer(ROWS)]).toEqual([
      ['Batavia', true],
      ['Rijsel', true],
    ]);
  });

  it('counts no change for an empty text or the text itself', () => {
    let targets = initialTargets(ROWS);
    targets = withEntry(targets, 'Gent, België', '');
    targets = withEntry(targets, 'Xyzzy', 'Xyzzy');
    expect(changes(targets)).toEqual([['Batavia', jakarta.canonical]]);
  });

  it('takes over sure proposals over typed text, and all proposals only where nothing is chosen', () => {
    let targets = withEntry(initialTargets(ROWS), 'Gent, België', 'Gent');
    targets = withEntry(targets, 'Rijsel', 'Rijsel, Nord, FRANCE');
    const sure = takeSureProposals(ROWS, targets);
    expect(sure.get('Gent, België')).toBe(gent.canonical);
    expect(sure.get('Rijsel')).toBe('Rijsel, Nord, FRANCE');
    expect(sure.get('1011')).toBe('');

    const all = takeAllProposals(ROWS, targets);
    expect(all.get('Gent, België')).toBe('Gent');
    expect(all.get('Rijsel')).toBe('Rijsel, Nord, FRANCE');
    expect(all.get('1011')).toBe(amsterdams[0].canonical);
    expect(all.get('9000 Gent, Oost-Vlaanderen, BELGIUM')).toBe(gent.canonical); // the text itself: no change
    expect(all.get('Xyzzy')).toBe('');
    expect(changes(all).map(([raw]) => raw)).toEqual(['Gent, België', 'Batavia', 'Rijsel', '1011']);
  });
});

describe('former names', () => {
  const rijsel = ROWS[3];
  it.each([
    [lille.canonical, true, 'Rijsel'], // the proposal, kept
    [lille.canonical, false, null], // unticked
    [rijssel.canonical, true, null], // an alternative without a former name
    ['Rijsel, Nord', true, null], // typed
  ])('%j with keep %s sends %j', (target, keep, former) => {
    expect(formerFor(rijsel, target, keep)).toBe(former);
  });

  it('finds the former name of an alternative that is not the proposal', () => {
    const row2 = row('Batavia', 'keuze', place('Batavia, Genesee, UNITED STATES', 'Batavia'), [jakarta]);
    expect(formerFor(row2, jakarta.canonical, true)).toBe('Batavia');
  });

  it('makes the pairs in row order with the former names the user kept', () => {
    let targets = takeAllProposals(ROWS, initialTargets(ROWS));
    let keep = initialKeepFormer(ROWS);
    keep = withEntry(keep, 'Rijsel', false);
    targets = withEntry(targets, 'Xyzzy', 'Nergens');
    expect(renamePairs(ROWS, targets, keep)).toEqual([
      { from: 'Gent, België', to: gent.canonical, former: null },
      { from: 'Batavia', to: jakarta.canonical, former: 'Batavia' },
      { from: 'Rijsel', to: lille.canonical, former: null },
      { from: '1011', to: amsterdams[0].canonical, former: null },
      { from: 'Xyzzy', to: 'Nergens', former: null },
    ]);
    expect(renamePairs(ROWS, new Map(), keep)).toEqual([]);
  });
});

describe('what a row offers', () => {
  it.each([
    ['Batavia', '', jakarta, null, 0],
    ['Batavia', jakarta.canonical, null, jakarta, 0], // chosen: the former-name question instead
    ['Rijsel', rijssel.canonical, lille, null, 2],
    ['1011', '', amsterdams[0], null, 4], // at most four alternatives
    ['Xyzzy', '', null, null, 0],
  ])('%j with %j offers the proposal %j, asks about %j, %i alternatives', (raw, target, offer, confirm, n) => {
    const r = ROWS.find((x) => x.raw === raw)!;
    expect(proposalToOffer(r, target)).toEqual(offer);
    expect(formerToConfirm(r, target)).toEqual(confirm);
    expect(alternativesToOffer(r)).toHaveLength(n);
  });
});
