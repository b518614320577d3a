import type { PlaceRow } from '../lib/types';

// Chips under a place field: the first part, the middle parts together, and
// the last part of a comma-separated place text.
export function placeChips(value: string): string[] {
  const parts = value
    .split(',')
    .map((p) => p.trim())
    .filter((p) => p !== '');
  if (parts.length < 2) return [];
  const middle = parts.slice(1, -1).join(', ');
  return middle ? [parts[0], middle, parts[parts.length - 1]] : [parts[0], parts[parts.length - 1]];
}

/** How long the field waits after the last keystroke before it asks. */
export const SUGGEST_DELAY_MS = 150;
/** How long the list stays after the box loses the focus, so a click on a row still lands. */
export const CLOSE_DELAY_MS = 150;

// The town of a place text: the part before the first comma, without a
// leading postcode.
export function townPart(value: string): string {
  return value
    .split(',')[0]
    .replace(/^\d{4,5}\s+/, '')
    .trim();
}

/** Too short a town matches half the gazetteer; it is not asked for. */
export function isQueryLongEnough(town: string): boolean {
  return Array.from(town).length >= 2;
}

// What the gazetteer is asked for: the whole text, since a country or region
// after the town decides which places it may mean ("Vienna, Austria" is not
// Vienna in Virginia); nothing while the town is too short.
export function placeQuery(value: string): string | null {
  return isQueryLongEnough(townPart(value)) ? value.trim() : null;
}

/** The left side of a suggestion row: postcode and name. */
export function suggestionTitle(row: Pick<PlaceRow, 'postcode' | 'name'>): string {
  return row.postcode ? `${row.postcode} ${row.name}` : row.name;
}

/** The muted right side of a suggestion row: region and country. */
export function suggestionDetail(row: Pick<PlaceRow, 'region' | 'country'>): string {
  return row.region ? `${row.region} · ${row.country}` : row.country;
}

/** The active row after Down or Up, wrapping round at both ends. */
export function moveActive(active: number, count: number, key: 'ArrowDown' | 'ArrowUp'): number {
  if (count === 0) return 0;
  return key === 'ArrowDown' ? (active + 1) % count : (active - 1 + count) % count;
}

/**
 * The row Enter takes: the one the user moved to, else the first when it is
 * the one place the text can mean; none when the first is only a guess, so
 * that Enter never writes a namesake the user did not choose.
 */
export function rowForEnter(rows: readonly PlaceRow[], active: number, moved: boolean): PlaceRow | null {
  if (moved) return rows[active] ?? null;
  return rows[0]?.certain ? rows[0] : null;
}

export type SuggestCall = (query: string, hint: string | null) => Promise<PlaceRow[]>;

/**
 * Asks for suggestions once the typing pauses and hands over only the answer
 * to the latest input: an answer that arrives after a newer input (or after
 * `cancel`) is dropped, so an older query never overwrites a newer one.
 */
export class PlaceSuggester {
  private timer: ReturnType<typeof setTimeout> | undefined;
  private latest = 0;

  constructor(
    private readonly suggest: SuggestCall,
    private readonly show: (rows: PlaceRow[]) => void,
  ) {}

  input(value: string, hint: string | null): void {
    this.cancel();
    const ticket = this.latest;
    const query = placeQuery(value);
    if (query === null) {
      this.show([]);
      return;
    }
    this.timer = setTimeout(() => {
      this.timer = undefined;
      this.suggest(query, hint).then(
        (rows) => this.answer(ticket, rows),
        () => this.answer(ticket, []),
      );
    }, SUGGEST_DELAY_MS);
  }

  /** Drops the waiting request and any answer still on its way. */
  cancel(): void {
    clearTimeout(this.timer);
    this.timer = undefined;
    this.latest += 1;
  }

  private answer(ticket: number, rows: PlaceRow[]): void {
    if (ticket === this.latest) this.show(rows);
  }
}
