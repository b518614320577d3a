// Dates and places of the tree as a letter language writes them.

import { MONTH_CODES } from '../../components/dateValue';
import { calendarDate } from './letterDates';
import { sharedPhrases, sharedText } from './letterLanguages';
import type { SharedKey } from './phraseTable';

// GEDCOM dates are read as the core reads them for its documents: a calendar
// named by its 5.5.1 escape or its GEDCOM 7 word, runs of blanks between the
// words, a dual year, the qualifiers, ranges and periods, an interpreted date
// with its phrase; anything else is no date and stands as it is, trimmed.

type Calendar = 'gregorian' | 'julian' | 'hebrew' | 'french';

interface SimpleDate {
  calendar: Calendar;
  day: number | null;
  month: number | null;
  /** As written: "1637/38" keeps its dual year. */
  year: string;
}

/** Each calendar by its 5.5.1 escape and by its GEDCOM 7 word. */
const CALENDAR_NAMES: readonly { name: string; calendar: Calendar }[] = [
  { name: '@#DGREGORIAN@', calendar: 'gregorian' },
  { name: 'GREGORIAN', calendar: 'gregorian' },
  { name: '@#DJULIAN@', calendar: 'julian' },
  { name: 'JULIAN', calendar: 'julian' },
  { name: '@#DHEBREW@', calendar: 'hebrew' },
  { name: 'HEBREW', calendar: 'hebrew' },
  { name: '@#DFRENCH R@', calendar: 'french' },
  { name: 'FRENCH_R', calendar: 'french' },
];
const CALENDAR_KEYS: Readonly<Record<Exclude<Calendar, 'gregorian'>, SharedKey>> = {
  julian: 'cal.JULIAN',
  hebrew: 'cal.HEBREW',
  french: 'cal.FRENCH_R',
};
const MONTHS: Readonly<Record<Calendar, readonly string[]>> = {
  gregorian: MONTH_CODES,
  julian: MONTH_CODES,
  hebrew: ['TSH', 'CSH', 'KSL', 'TVT', 'SHV', 'ADR', 'ADS', 'NSN', 'IYR', 'SVN', 'TMZ', 'AAV', 'ELL'],
  french: ['VEND', 'BRUM', 'FRIM', 'NIVO', 'PLUV', 'VENT', 'GERM', 'FLOR', 'PRAI', 'MESS', 'THER', 'FRUC', 'COMP'],
};
// The year 1 to 3000, with its dual year after a slash; Hebrew and French
// Republican years count on to 9999 and have none.
const YEAR = /^(\d{1,4})(?:\/\d{1,4})?$/;
const CALENDAR_YEAR = /^\d{1,4}$/;

function readSimpleDate(text: string): SimpleDate | null {
  const upper = text.trim().toUpperCase();
  const named = CALENDAR_NAMES.find(({ name }) => upper.startsWith(`${name} `));
  const calendar = named?.calendar ?? 'gregorian';
  const words = text.trim().slice(named?.name.length ?? 0).split(' ').filter((word) => word !== '');
  if (words.length < 1 || words.length > 3) return null;
  const year = words[words.length - 1];
  const own = calendar === 'hebrew' || calendar === 'french';
  const m = (own ? CALENDAR_YEAR : YEAR).exec(year);
  const value = m ? Number(own ? year : m[1]) : 0;
  if (value < 1 || value > (own ? 9999 : 3000)) return null;
  let month: number | null = null;
  if (words.length >= 2) {
    const index = MONTHS[calendar].indexOf(words[words.length - 2].toUpperCase());
    if (index < 0) return null;
    month = index + 1;
  }
  let day: number | null = null;
  if (words.length === 3) {
    if (!/^\+?\d{1,2}$/.test(words[0])) return null;
    day = Number(words[0]);
    if (day < 1 || day > 31) return null;
  }
  return { calendar, day, month, year: year.replace(/^0+(?=\d)/, '') };
}

/** The day, month and year of one date in the language's form, without its calendar's name. */
function simpleText(date: SimpleDate, lang: string): string {
  if (date.calendar === 'hebrew' || date.calendar === 'french') return calendarDate(date.calendar, lang, date.day, date.month, date.year);
  return sharedPhrases(lang).date(date.day, date.month, date.year);
}

function withCalendar(text: string, calendar: Calendar, lang: string): string {
  return calendar === 'gregorian' ? text : sharedText(lang, CALENDAR_KEYS[calendar], 'je', { a: text });
}

function oneDateText(date: SimpleDate, lang: string): string {
  return withCalendar(simpleText(date, lang), date.calendar, lang);
}

/** Two dates of one calendar name it once, after both. */
function rangeText(key: SharedKey, a: SimpleDate, b: SimpleDate, lang: string): string {
  if (a.calendar === b.calendar) {
    return withCalendar(sharedText(lang, key, 'je', { a: simpleText(a, lang), b: simpleText(b, lang) }), a.calendar, lang);
  }
  return sharedText(lang, key, 'je', { a: oneDateText(a, lang), b: oneDateText(b, lang) });
}

const QUALIFIED = /^(ABT|CAL|EST|BEF|AFT) (.+)$/i;
const BETWEEN = /^BET (.+?) AND (.+)$/i;
const PERIOD = /^FROM (.+?) TO (.+)$/i;
const OPEN_PERIOD = /^(FROM|TO) (.+)$/i;
const INTERPRETED = /^INT\s+([^(]+)(\(.*\))$/is;

function wordedDate(text: string, lang: string): string | null {
  const simple = readSimpleDate(text);
  if (simple) return oneDateText(simple, lang);
  const qualified = QUALIFIED.exec(text);
  const date = qualified ? readSimpleDate(qualified[2]) : null;
  if (qualified && date) return sharedText(lang, `qual.${qualified[1].toUpperCase()}` as SharedKey, 'je', { a: oneDateText(date, lang) });
  const between = BETWEEN.exec(text);
  const [first, second] = between ? [readSimpleDate(between[1]), readSimpleDate(between[2])] : [null, null];
  if (first && second) return rangeText('qual.BET', first, second, lang);
  const period = PERIOD.exec(text);
  const [from, to] = period ? [readSimpleDate(period[1]), readSimpleDate(period[2])] : [null, null];
  if (from && to) return rangeText('qual.FROMTO', from, to, lang);
  if (period && (from || to)) return sharedText(lang, from ? 'qual.FROM' : 'qual.TO', 'je', { a: oneDateText((from ?? to)!, lang) });
  const open = period ? null : OPEN_PERIOD.exec(text);
  const end = open ? readSimpleDate(open[2]) : null;
  if (open && end) return sharedText(lang, `qual.${open[1].toUpperCase()}` as SharedKey, 'je', { a: oneDateText(end, lang) });
  return null;
}

// "20 JUL", "JUL": the parts some programs write of a date whose year is not known.
const YEARLESS = /^(?:(\d{1,2}) )?([A-Za-z]{3})$/;

function yearlessDate(text: string, lang: string): string | null {
  const m = YEARLESS.exec(text);
  const month = m ? MONTH_CODES.indexOf(m[2].toUpperCase()) + 1 : 0;
  const day = m?.[1] === undefined ? null : Number(m[1]);
  if (month === 0 || (day !== null && (day < 1 || day > 31))) return null;
  return sharedPhrases(lang).date(day, month, '');
}

/** A GEDCOM date value in the letter's language; what is no date stands as it is, trimmed. */
export function dateText(value: string, lang: string): string {
  const trimmed = value.trim();
  const text = trimmed.replace(/\s+/g, ' ');
  const worded = wordedDate(text, lang) ?? yearlessDate(text, lang);
  if (worded !== null) return worded;
  const interpreted = INTERPRETED.exec(trimmed);
  const read = interpreted ? wordedDate(interpreted[1].replace(/\s+/g, ' ').trim(), lang) : null;
  return read !== null ? `${read} ${interpreted![2]}` : trimmed;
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

const FULL_DATE = /^\s*\d{1,2} +[A-Za-z]{3} +\d{4}\s*$/;

/** Exactly a day, a month code and a four-digit year; nothing to ask about such a date. */
export function isFullDate(text: string): boolean {
  return FULL_DATE.test(text);
}
