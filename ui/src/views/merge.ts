// The merge view's logic without the page: which changes are ticked, how a
// tick pulls in what it needs and an untick drops what needs it, which rows a
// filter shows, and the counts of the summary.
import { plural } from '../lib/i18n.svelte';
import type {
  ChangeKind,
  MatchKind,
  MergeApplyResult,
  MergeChange,
  MergeFamily,
  MergePerson,
  MergePreview,
  MergeStats,
} from '../lib/types';

/** The tick of each change id; an id without an entry is not ticked. */
export type Ticks = ReadonlyMap<string, boolean>;

export const CHANGE_KIND_LABELS: Readonly<Record<ChangeKind, string>> = {
  new_record: 'Nieuw',
  add: 'Aanvulling',
  conflict: 'Conflict',
  refine: 'Preciezer',
  media: 'Foto',
  media_better: 'Betere foto erbij',
  link: 'Koppeling',
  missing: 'Ontbrekend bestand',
  source: 'Bron',
};

export const MATCH_KIND_LABELS: Readonly<Record<MatchKind, string>> = {
  uid: 'zelfde kenmerk',
  exact: 'zelfde naam en datum',
  fuzzy: 'herkend',
  ambiguous: 'keuze nodig',
  new: 'nieuw',
};

/** The tag of a person's match: a person the user tied by hand says so, not "the same name and date". */
export function matchLabel(person: Pick<MergePerson, 'kind' | 'score'>): string {
  return person.kind === 'exact' && person.score === 1 ? 'zelf gekozen' : MATCH_KIND_LABELS[person.kind];
}

export type MergeFilter = 'alles' | 'nieuw' | 'add' | 'conflict' | 'keuze' | 'refine' | 'media';

/** The filter buttons in their order; `kinds` null lets every change through. */
export const MERGE_FILTERS: readonly { id: MergeFilter; label: string; kinds: readonly ChangeKind[] | null }[] = [
  { id: 'alles', label: 'Alles', kinds: null },
  { id: 'nieuw', label: 'Nieuw', kinds: ['new_record'] },
  { id: 'add', label: 'Aanvullingen', kinds: ['add', 'link', 'source'] },
  { id: 'conflict', label: 'Conflicten', kinds: ['conflict'] },
  { id: 'keuze', label: 'Keuze', kinds: null },
  { id: 'refine', label: 'Preciezer', kinds: ['refine'] },
  { id: 'media', label: "Foto's", kinds: ['media', 'media_better', 'missing'] },
];

/** The buttons that tick or untick every change of some kinds; `kinds` null means every change. */
export const BULK_ACTIONS: readonly { label: string; kinds: readonly ChangeKind[] | null; value: boolean }[] = [
  { label: 'Alle aanvullingen overnemen', kinds: ['add', 'new_record', 'link', 'source'], value: true },
  { label: 'Preciezere waarden overnemen', kinds: ['refine'], value: true },
  { label: "Foto's overnemen", kinds: ['media', 'media_better'], value: true },
  { label: 'Alles uitvinken', kinds: null, value: false },
];

/** What the view derives from a preview once: every change in order, each by id, and who needs whom. */
export interface ChangeIndex {
  /** The changes of every person in the preview's order, then those of every family. */
  all: readonly MergeChange[];
  byId: ReadonlyMap<string, MergeChange>;
  /** For each id that some change requires, the ids of the changes requiring it, in `all` order. */
  dependents: ReadonlyMap<string, readonly string[]>;
}

export function indexChanges(preview: Pick<MergePreview, 'persons' | 'families'> | null): ChangeIndex {
  const owners = preview ? [...preview.persons, ...preview.families] : [];
  const all = owners.flatMap((owner) => owner.changes);
  const byId = new Map(all.map((change) => [change.id, change] as const));
  const dependents = new Map<string, string[]>();
  for (const change of all) {
    for (const needed of change.requires) {
      const list = dependents.get(needed);
      if (list) list.push(change.id);
      else dependents.set(needed, [change.id]);
    }
  }
  return { all, byId, dependents };
}

/** Ticks as a fresh preview proposes them: each change as its `default_on`. */
export function defaultTicks(index: ChangeIndex): Ticks {
  return new Map(index.all.map((change) => [change.id, change.default_on]));
}

/**
 * Ticks after a new comparison of the same file: a change the user had seen
 * keeps its tick (also one taken off), a change new to this comparison starts
 * as proposed. Ids stay the same between comparisons.
 */
export function carriedTicks(before: Ticks, index: ChangeIndex): Ticks {
  return new Map(index.all.map((change) => [change.id, before.get(change.id) ?? change.default_on]));
}

/**
 * Ticks or unticks a change. Ticking also ticks what it requires, and so on;
 * unticking also unticks what requires it, and so on. A cycle ends at a change
 * already set in this cascade.
 */
export function setSelected(index: ChangeIndex, ticks: Ticks, id: string, value: boolean): Ticks {
  const next = new Map(ticks);
  cascade(index, next, id, value, new Set());
  return next;
}

function cascade(index: ChangeIndex, ticks: Map<string, boolean>, id: string, value: boolean, seen: Set<string>): void {
  if (seen.has(id)) return;
  seen.add(id);
  ticks.set(id, value);
  const next = value ? (index.byId.get(id)?.requires ?? []) : (index.dependents.get(id) ?? []);
  for (const other of next) if ((ticks.get(other) ?? false) !== value) cascade(index, ticks, other, value, seen);
}

/** A bulk button: every change of the kinds (every change for null), in order, through `setSelected`. */
export function setWhere(index: ChangeIndex, ticks: Ticks, kinds: readonly ChangeKind[] | null, value: boolean): Ticks {
  let next = ticks;
  for (const change of index.all) {
    if (kinds === null || kinds.includes(change.kind)) next = setSelected(index, next, change.id, value);
  }
  return next;
}

/**
 * Why a change cannot be ticked yet: null when all it requires is ticked,
 * else the `after` of the first requirement not ticked, or the empty text when
 * that names no change or has no `after` (the view then says "another change").
 */
export function blockedBy(index: ChangeIndex, ticks: Ticks, change: MergeChange): string | null {
  const missing = change.requires.find((id) => !ticks.get(id));
  if (missing === undefined) return null;
  return index.byId.get(missing)?.after ?? '';
}

/** The ids of the ticked changes, in `all` order: what "Toepassen" sends. */
export function tickedIds(index: ChangeIndex, ticks: Ticks): string[] {
  return index.all.filter((change) => ticks.get(change.id)).map((change) => change.id);
}

export function passesFilter(filter: MergeFilter, change: MergeChange): boolean {
  const kinds = MERGE_FILTERS.find((f) => f.id === filter)?.kinds ?? null;
  return kinds === null || kinds.includes(change.kind);
}

/** The persons listed under a filter, in the preview's order. */
export function listedPersons(persons: readonly MergePerson[], filter: MergeFilter): MergePerson[] {
  if (filter === 'keuze') return persons.filter((p) => p.kind === 'ambiguous');
  if (filter === 'alles') return persons.filter((p) => p.changes.length > 0 || p.kind === 'ambiguous');
  return persons.filter((p) => p.changes.some((c) => passesFilter(filter, c)));
}

/** The families listed under a filter: none while persons are being chosen. */
export function listedFamilies(families: readonly MergeFamily[], filter: MergeFilter): MergeFamily[] {
  if (filter === 'keuze') return [];
  return families.filter((f) => f.changes.some((c) => passesFilter(filter, c)));
}

/**
 * Panels drawn at first, and added each time the last one drawn scrolls into
 * view: a comparison of two large trees lists tens of thousands of persons.
 */
export const PANELS_AT_ONCE = 80;

/** The first `count` panels: the persons, then the families after them. */
export function drawnPanels<P, F>(
  persons: readonly P[],
  families: readonly F[],
  count: number,
): { persons: readonly P[]; families: readonly F[]; more: boolean } {
  const shown = persons.slice(0, count);
  const familiesShown = families.slice(0, Math.max(0, count - persons.length));
  return { persons: shown, families: familiesShown, more: count < persons.length + families.length };
}

/** Nothing of the other file would be added or is in doubt. */
export function nothingToMerge(stats: MergeStats): boolean {
  return stats.new_persons === 0 && stats.changed === 0 && stats.ambiguous === 0 && stats.media_new === 0;
}

/**
 * Which message stands under the summary: everything present already; only
 * differences left that the user judges; or the hint how to read the list.
 */
export function summaryMessage(preview: MergePreview, index: ChangeIndex): 'present' | 'judge' | 'list' {
  if (nothingToMerge(preview.stats)) return 'present';
  if (preview.stats.ambiguous === 0 && !index.all.some((c) => c.default_on)) return 'judge';
  return 'list';
}

export interface SummaryRow {
  label: string;
  count: number;
  /** A text key, filled with `values`. */
  explanation: string;
  values?: Record<string, number>;
  /** Shown in the accent colour when above 0. */
  accent: boolean;
}

export function summaryRows(stats: MergeStats): SummaryRow[] {
  return [
    { label: 'Herkend en volledig gelijk', count: stats.unchanged, explanation: 'staat al in uw bestand, niets anders', accent: false },
    {
      label: 'Herkend, maar met een verschil',
      count: stats.changed,
      explanation:
        stats.additions === 1 ? '{a} aanvulling, {c} tegenstrijdig, {r} preciezer' : '{a} aanvullingen, {c} tegenstrijdig, {r} preciezer',
      values: { a: stats.additions, c: stats.conflicts, r: stats.refinements },
      accent: true,
    },
    { label: 'Staat niet in uw bestand', count: stats.new_persons, explanation: 'zou als nieuwe persoon toegevoegd worden', accent: true },
    {
      label: 'Niet met zekerheid te koppelen',
      count: stats.ambiguous,
      explanation: 'kies zelf wie het is; er gebeurt niets tot u kiest',
      accent: true,
    },
    {
      label: 'Gezinnen met een verschil',
      count: stats.families_changed,
      explanation: 'waarvan {n} nieuw, van {m} in het andere bestand',
      values: { n: stats.families_new, m: stats.families },
      accent: false,
    },
    {
      label: "Foto's die u al hebt",
      count: stats.media_duplicates,
      explanation: 'zelfde inhoud, van {m} in het andere bestand',
      values: { m: stats.media },
      accent: false,
    },
    {
      label: "Foto's die erbij zouden komen",
      count: stats.media_new,
      explanation: 'alleen bestanden die echt beschikbaar zijn',
      accent: true,
    },
  ];
}

/** A candidate's score as a whole percentage. */
export function scorePercent(score: number): string {
  return `${Math.round(score * 100)}%`;
}

/** What an apply carried out, each count with its own singular or plural. */
export function appliedMessage(result: MergeApplyResult): string {
  const parts = [
    plural(result.new_persons, '{n} nieuwe persoon', '{n} nieuwe personen'),
    plural(result.new_families, '{n} nieuw gezin', '{n} nieuwe gezinnen'),
    plural(result.media_copied, '{n} foto', "{n} foto's"),
  ];
  return `${plural(result.applied, '{n} wijziging toegepast', '{n} wijzigingen toegepast')}: ${parts.join(', ')}.`;
}
