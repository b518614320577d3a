// Names, years and the estimates a letter makes from a person's record.

import type { DetailEvent, ParentFamily, PersonDetail } from '../../lib/types';

interface Named {
  given: string;
  surname: string;
  /** "Jr.", "III": a son named after his father is told apart by it. */
  suffix?: string;
}

interface Dated {
  birth: string;
  death: string;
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

function firstYear(text: string): number | null {
  const m = /\d{4}/.exec(text);
  return m ? Number(m[0]) : null;
}

/** "1890–1950", "?–1950", "1890" or ""; a detail's years come from its BIRT and DEAT dates. */
export function yearSpan(p: Dated | PersonDetail): string {
  const dates = 'events' in p ? detailDates(p) : p;
  const birth = /\d{4}/.exec(dates.birth)?.[0] ?? '';
  const death = /\d{4}/.exec(dates.death)?.[0] ?? '';
  if (death) return `${birth || '?'}–${death}`;
  return birth;
}

/** The birth and death dates of a detail, as a person row carries them. */
function detailDates(d: PersonDetail): Dated {
  return { birth: eventOf(d, 'BIRT').date, death: eventOf(d, 'DEAT').date };
}

/** The parents' family a letter names: the birth family the core marks, as the tree shows it. */
export function birthFamily(d: PersonDetail): ParentFamily | undefined {
  return d.parents.find((family) => family.birth);
}

export function eventOf(d: PersonDetail, tag: string): DetailEvent {
  const none = '';
  return d.events.find((e) => e.tag === tag) ?? { tag, label: none, date: none, place: none };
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
function bornCenturyAgo(birth: string): boolean | null {
  const year = firstYear(birth);
  return year === null ? null : year <= new Date().getFullYear() - 100;
}

export function seemsAlive(p: Dated): boolean {
  if (p.death.trim() !== '') return false;
  return bornCenturyAgo(p.birth) !== true;
}

export function seemsDeceased(d: PersonDetail): boolean {
  const known = (e: DetailEvent) => e.date.trim() !== '' || e.place.trim() !== '';
  if (known(eventOf(d, 'DEAT')) || known(eventOf(d, 'BURI'))) return true;
  return bornCenturyAgo(eventOf(d, 'BIRT').date) === true;
}
