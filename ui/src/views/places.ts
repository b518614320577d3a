// What the places view works out from the core's place list: counts per
// status, which rows to show, the user's chosen new texts, and the renaming
// pairs that "Toepassen" sends. Maps keep the order of the rows at load, so
// the pairs go out in that order.
import type { PlaceListRow, PlaceRow, PlaceStatus, RenamePair } from '../lib/types';

export type PlaceFilter = 'open' | 'zeker' | 'keuze' | 'geen' | 'alle';

export const PLACE_FILTERS: readonly { id: PlaceFilter; label: string }[] = [
  { id: 'open', label: 'Onopgelost' },
  { id: 'zeker', label: 'Zeker' },
  { id: 'keuze', label: 'Keuze' },
  { id: 'geen', label: 'Geen voorstel' },
  { id: 'alle', label: 'Alle' },
];

/** From raw text to the chosen new text; an empty text is no change. */
export type Targets = ReadonlyMap<string, string>;
/** From raw text to whether the former name goes along as a note. */
export type KeepFormer = ReadonlyMap<string, boolean>;
export type StatusCounts = Record<PlaceStatus, number>;

/** The same map with one entry set; an existing entry keeps its place. */
export function withEntry<V>(map: ReadonlyMap<string, V>, key: string, value: V): Map<string, V> {
  return new Map(map).set(key, value);
}

export function statusCounts(rows: readonly PlaceListRow[]): StatusCounts {
  const counts: StatusCounts = { ok: 0, zeker: 0, keuze: 0, geen: 0 };
  for (const row of rows) counts[row.status] += 1;
  return counts;
}

/** The number on a filter button. */
export function filterCount(filter: PlaceFilter, rows: readonly PlaceListRow[], counts: StatusCounts): number {
  if (filter === 'alle') return rows.length;
  if (filter === 'open') return rows.length - counts.ok;
  return counts[filter];
}

export function visibleRows(
  rows: readonly PlaceListRow[],
  targets: Targets,
  filter: PlaceFilter,
  filterText: string,
): PlaceListRow[] {
  const needle = filterText.toLowerCase();
  return rows.filter((row) => {
    if (filter === 'open' ? row.status === 'ok' : filter !== 'alle' && row.status !== filter) return false;
    if (!needle) return true;
    const target = targets.get(row.raw) ?? '';
    return row.raw.toLowerCase().includes(needle) || target.toLowerCase().includes(needle);
  });
}

export function isChange(raw: string, target: string | undefined): boolean {
  return !!target && target !== raw;
}

/** The [raw, new text] entries that would change something, in row order. */
export function changes(targets: Targets): [string, string][] {
  return [...targets].filter(([raw, target]) => isChange(raw, target));
}

const hasFormer = (row: PlaceRow | null | undefined): row is PlaceRow & { former: string } => !!row?.former;

/** After a load only sure proposals are chosen. */
export function initialTargets(rows: readonly PlaceListRow[]): Map<string, string> {
  return new Map(rows.map((row) => [row.raw, row.status === 'zeker' && row.proposal ? row.proposal.canonical : '']));
}

/** Every proposal that replaces an old name keeps that name by default. */
export function initialKeepFormer(rows: readonly PlaceListRow[]): Map<string, boolean> {
  return new Map(rows.filter((row) => hasFormer(row.proposal)).map((row) => [row.raw, true]));
}

/** Every sure proposal, over whatever was typed for its row. */
export function takeSureProposals(rows: readonly PlaceListRow[], targets: Targets): Map<string, string> {
  const next = new Map(targets);
  for (const row of rows) if (row.status === 'zeker' && row.proposal) next.set(row.raw, row.proposal.canonical);
  return next;
}

/** Every proposal whose row has no new text yet. */
export function takeAllProposals(rows: readonly PlaceListRow[], targets: Targets): Map<string, string> {
  const next = new Map(targets);
  for (const row of rows) if (row.proposal && !targets.get(row.raw)) next.set(row.raw, row.proposal.canonical);
  return next;
}

/** The former name that goes with a row's new text, when the user keeps it. */
export function formerFor(row: PlaceListRow, target: string, keep: boolean): string | null {
  const candidate =
    row.proposal?.canonical === target ? row.proposal : row.alternatives.find((alt) => alt.canonical === target);
  return keep && hasFormer(candidate) ? candidate.former : null;
}

export function renamePairs(rows: readonly PlaceListRow[], targets: Targets, keepFormer: KeepFormer): RenamePair[] {
  const byRaw = new Map(rows.map((row) => [row.raw, row]));
  return changes(targets).map(([from, to]) => {
    const row = byRaw.get(from);
    return { from, to, former: row ? formerFor(row, to, keepFormer.get(from) ?? false) : null };
  });
}

/** The proposal offered as a button while the new text is something else. */
export function proposalToOffer(row: PlaceListRow, target: string): PlaceRow | null {
  return row.proposal && row.proposal.canonical !== target ? row.proposal : null;
}

/** The proposal whose former name the row asks about: only while it is the chosen text. */
export function formerToConfirm(row: PlaceListRow, target: string): (PlaceRow & { former: string }) | null {
  return hasFormer(row.proposal) && row.proposal.canonical === target ? row.proposal : null;
}

export const MAX_ALTERNATIVES = 4;

export function alternativesToOffer(row: PlaceListRow): PlaceRow[] {
  return row.alternatives.slice(0, MAX_ALTERNATIVES);
}

/** The status pill's text before translation. */
/** The colour of a status's pill: green for done or sure, orange for a choice, red for nothing. */
export const STATUS_PILL: Record<PlaceStatus, 'good' | 'warn' | 'bad'> = {
  ok: 'good',
  zeker: 'good',
  keuze: 'warn',
  geen: 'bad',
};

export function statusWord(status: PlaceStatus): string {
  return status === 'ok' ? 'in orde' : status;
}
