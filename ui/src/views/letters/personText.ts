// Names, years and the estimates a letter makes from a person's record.

import type { DetailEvent, ParentFamily, PersonDetail } from '../../lib/types';

interface Named {
  given: string;
  surname: string;
  /** "Jr.", "III": a son named after his father is told apart by it. */
  suffix?: string;
}

/**
 * A person's birth and death dates. Rows and details carry beside them the
 * years the core read from those dates, in every calendar; a tree box's
 * texts are those years already.
 */
export interface Dated {
  birth: string;
  death: string;
  birth_year?: number | null;
  death_year?: number | null;
}

export const SURNAME_PARTICLES: readonly string[] = ['de', 'den', 'der', 'het', 'ter', 'ten', 'van', 'von', 'zu', 'la', 'le', 'du', 'des', "d'"];

/** A surname typed in capitals, re-cased for a letter; any other surname exactly as stored. */
export function tidySurname(surname: string): string {
  const allCapitals = surname === surname.toUpperCase() && surname !== surname.toLowerCase();
  if (!allCapitals) return surname;
  // Splitting with a capture group keeps the separators at the odd positions.
  const pieces = surname.toLowerCase().split(/( +|-)/);
  return pieces
    .map((piece, i) => {
      if (i % 2 === 1 || piece === '') return piece;
      if (i > 0 && SURNAME_PARTICLES.includes(piece)) return piece;
      return piece.charAt(0).toUpperCase() + piece.slice(1);
    })
    .join('');
}

function firstWord(text: string): string {
  return text.trim().split(/\s+/)[0] ?? '';
}

/** The parts that are not empty, each once separated by a blank. */
function words(...parts: string[]): string {
  return parts
    .map((part) => part.trim())
    .filter((part) => part !== '')
    .join(' ');
}

export function fullName(p: Named): string {
  return words(p.given, tidySurname(p.surname), p.suffix ?? '');
}

export function callName(p: Named): string {
  return firstWord(p.given) || tidySurname(p.surname);
}

export function shortName(p: Named): string {
  return words(firstWord(p.given), tidySurname(p.surname), p.suffix ?? '');
}

function yearOf(text: string, year: number | null | undefined): number | null {
  if (year !== undefined) return year;
  return /^\d+$/.test(text.trim()) ? Number(text.trim()) : null;
}

/** "1890–1950", "?–1950", "1890" or ""; a detail's years come from its BIRT and DEAT dates. */
export function yearSpan(p: Dated | PersonDetail): string {
  const dates = 'events' in p ? detailDates(p) : p;
  const birth = yearOf(dates.birth, dates.birth_year);
  const death = yearOf(dates.death, dates.death_year);
  if (death !== null) return `${birth ?? '?'}–${death}`;
  return birth === null ? '' : String(birth);
}

/** The BIRT and DEAT dates of a detail with their years, as a person row carries them. */
export function detailDates(d: PersonDetail): Dated {
  const birth = eventOf(d, 'BIRT');
  const death = eventOf(d, 'DEAT');
  return { birth: birth.date, death: death.date, birth_year: birth.year, death_year: death.year };
}

/** The parents' family a letter names: the birth family the core marks, as the tree shows it. */
export function birthFamily(d: PersonDetail): ParentFamily | undefined {
  return d.parents.find((family) => family.birth);
}

export function eventOf(d: PersonDetail, tag: string): DetailEvent {
  const none = '';
  return d.events.find((e) => e.tag === tag) ?? { tag, label: none, date: none, year: null, place: none };
}

/** The short name with the life years in parentheses, as a subject is named in a letter. */
export function subjectHeading(d: PersonDetail): string {
  const span = yearSpan(d);
  return span ? `${shortName(d)} (${span})` : shortName(d);
}

export function occupationOf(d: PersonDetail): string {
  for (const line of d.raw.split(/\r?\n/)) {
    if (line.startsWith('1 OCCU ')) return line.slice('1 OCCU '.length).trim();
  }
  return '';
}

// Without a death date a person born a century ago is taken to be dead; a
// letter should not ask a living reader where they are buried.
function bornCenturyAgo(year: number | null): boolean | null {
  return year === null ? null : year <= new Date().getFullYear() - 100;
}

export function seemsAlive(p: Dated): boolean {
  if (p.death.trim() !== '') return false;
  return bornCenturyAgo(yearOf(p.birth, p.birth_year)) !== true;
}

export function seemsDeceased(d: PersonDetail): boolean {
  const known = (e: DetailEvent) => e.date.trim() !== '' || e.place.trim() !== '';
  if (known(eventOf(d, 'DEAT')) || known(eventOf(d, 'BURI'))) return true;
  return bornCenturyAgo(eventOf(d, 'BIRT').year) === true;
}
