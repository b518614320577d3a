// Dates and places of the tree as a letter language writes them.

import { MONTH_CODES } from '../../components/dateValue';
import { sharedPhrases, sharedText } from './letterLanguages';

const SIMPLE_DATE = /^(?:(\d{1,2}) +)?(?:([A-Za-z]{3}) +)?(\d{3,4})$/;
const FULL_DATE = /^\s*\d{1,2} +[A-Za-z]{3} +\d{4}\s*$/;

/** A plain day-month-year in the language's form; any other text trimmed and unchanged. */
export function datePart(text: string, lang: string): string {
  const trimmed = text.trim();
  const m = SIMPLE_DATE.exec(trimmed);
  if (!m) return trimmed;
  const [, day, code, year] = m;
  const index = code === undefined ? -1 : MONTH_CODES.indexOf(code.toUpperCase());
  return sharedPhrases(lang).date(day === undefined ? null : Number(day), index < 0 ? null : index + 1, year);
}

const RANGES: readonly { pattern: RegExp; key: 'qual.BET' | 'qual.FROMTO' }[] = [
  { pattern: /^BET (.+) AND (.+)$/i, key: 'qual.BET' },
  { pattern: /^FROM (.+) TO (.+)$/i, key: 'qual.FROMTO' },
];
const QUALIFIED = /^(ABT|BEF|AFT|EST|CAL|FROM|TO) (.+)$/i;

/** A GEDCOM date value with its qualifier or range put in words. */
export function dateText(value: string, lang: string): string {
  const text = value.replace(/\s+/g, ' ').trim();
  for (const { pattern, key } of RANGES) {
    const m = pattern.exec(text);
    if (m) return sharedText(lang, key, 'je', { a: datePart(m[1], lang), b: datePart(m[2], lang) });
  }
  const m = QUALIFIED.exec(text);
  if (m) {
    const key = `qual.${m[1].toUpperCase()}` as 'qual.ABT';
    return sharedText(lang, key, 'je', { a: datePart(m[2], lang) });
  }
  return datePart(text, lang);
}

/** The town (without its postcode) and, when it says something more, the next part in parentheses. */
export function placeText(place: string): string {
  const parts = place
    .split(',')
    .map((part) => part.trim())
    .filter((part) => part !== '');
  if (parts.length === 0) return '';
  const first = parts[0].replace(/^\d{4,5} */, '');
  return parts.length > 1 && parts[1] !== first ? `${first} (${parts[1]})` : first;
}

export function eventText(date: string, place: string, lang: string): string {
  const d = date.trim() === '' ? '' : dateText(date, lang);
  const p = place.trim() === '' ? '' : placeText(place);
  if (d && p) return sharedText(lang, 'at', 'je', { d, p });
  return d || p;
}

export function todayText(lang: string, now: Date = new Date()): string {
  return sharedPhrases(lang).date(now.getDate(), now.getMonth() + 1, String(now.getFullYear()));
}

/** Today's local date as "YYYY-MM-DD". */
export function isoToday(now: Date = new Date()): string {
  const pad = (n: number) => String(n).padStart(2, '0');
  return `${now.getFullYear()}-${pad(now.getMonth() + 1)}-${pad(now.getDate())}`;
}

/** Exactly a day, a month code and a four-digit year; nothing to ask about such a date. */
export function isFullDate(text: string): boolean {
  return FULL_DATE.test(text);
}
