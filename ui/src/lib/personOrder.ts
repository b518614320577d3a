// The order of the person list as the core sorts it: persons with a name
// first, then by surname and given names in lower case (compared as UTF-8
// bytes), then by birth year with no year first; equal rows keep their order
// in the file. An edited row is put in its place without listing everybody
// again.
import type { PersonRow } from './types';

const encoder = new TextEncoder();

function compareBytes(a: string, b: string): number {
  if (a === b) return 0;
  const x = encoder.encode(a);
  const y = encoder.encode(b);
  const n = Math.min(x.length, y.length);
  for (let i = 0; i < n; i++) if (x[i] !== y[i]) return x[i] - y[i];
  return x.length - y.length;
}

/** Below zero when `a` comes before `b` in the list, zero when the list's order of them is their file order. */
export function compareRows(a: PersonRow, b: PersonRow): number {
  const nameless = (p: PersonRow) => (p.given === '' && p.surname === '' ? 1 : 0);
  return (
    nameless(a) - nameless(b) ||
    compareBytes(a.surname.toLowerCase(), b.surname.toLowerCase()) ||
    compareBytes(a.given.toLowerCase(), b.given.toLowerCase()) ||
    (a.birth_year ?? -Infinity) - (b.birth_year ?? -Infinity) ||
    0
  );
}

/**
 * The list with the row at `at` replaced by `row`, moved to where the order
 * puts it. A row that sorts as before keeps its place; one that moves goes
 * after the rows it ties with, as the file order of those is not known here.
 */
export function placeInList(persons: readonly PersonRow[], at: number, row: PersonRow): PersonRow[] {
  if (compareRows(persons[at], row) === 0) {
    const same = persons.slice();
    same[at] = row;
    return same;
  }
  const rest = persons.filter((_, i) => i !== at);
  let low = 0;
  let high = rest.length;
  while (low < high) {
    const mid = (low + high) >> 1;
    if (compareRows(rest[mid], row) <= 0) low = mid + 1;
    else high = mid;
  }
  rest.splice(low, 0, row);
  return rest;
}
