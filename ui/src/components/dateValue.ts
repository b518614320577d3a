// The pure half of the date field: reading a GEDCOM DATE text into
// qualifier/day/month/year parts, writing the parts back, and reading what is
// typed into the year box. Kept apart from the component so the rules can be
// tested without a page.

export interface DateParts {
  qualifier: string; // "" or ABT, BEF, AFT, EST, CAL
  day: string; // as typed, up to two digits
  month: string; // "" or "1".."12"
  year: string; // digits
}

export const DATE_QUALIFIERS: ReadonlyArray<{ value: string; label: string }> = [
  { value: '', label: 'exact' },
  { value: 'ABT', label: 'ongeveer' },
  { value: 'BEF', label: 'vóór' },
  { value: 'AFT', label: 'na' },
  { value: 'EST', label: 'geschat' },
  { value: 'CAL', label: 'berekend' },
];

export const MONTH_CODES = ['JAN', 'FEB', 'MAR', 'APR', 'MAY', 'JUN', 'JUL', 'AUG', 'SEP', 'OCT', 'NOV', 'DEC'];
const MONTH_NAMES_NL = ['jan', 'feb', 'mrt', 'apr', 'mei', 'jun', 'jul', 'aug', 'sep', 'okt', 'nov', 'dec'];
const MONTH_NAMES_EN = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'];

export function monthNames(lang: string): string[] {
  return lang === 'nl' ? MONTH_NAMES_NL : MONTH_NAMES_EN;
}

export const EMPTY_PARTS: DateParts = { qualifier: '', day: '', month: '', year: '' };

const DATE_PATTERN = /^(?:(ABT|BEF|AFT|EST|CAL)\s+)?(?:(\d{1,2})\s+)?(?:([A-Za-z]{3})\s+)?(\d{3,4})$/i;

// The parts of a DATE text, or null when the field cannot show it as parts
// (ranges, periods, phrases, calendar escapes, two-digit years, …).
export function readDateValue(value: string): DateParts | null {
  const text = value.trim();
  if (text === '') return { ...EMPTY_PARTS };
  const m = DATE_PATTERN.exec(text);
  if (!m) return null;
  const [, qualifier, day, word, year] = m;
  let month = '';
  if (word !== undefined) {
    const index = MONTH_CODES.indexOf(word.toUpperCase());
    if (index < 0) return null;
    month = String(index + 1);
  }
  if (day !== undefined && month === '') return null;
  return { qualifier: qualifier ? qualifier.toUpperCase() : '', day: day ?? '', month, year };
}

export function writeDateValue(parts: DateParts): string {
  if (parts.year === '') return '';
  const out: string[] = [];
  if (parts.qualifier) out.push(parts.qualifier);
  const month = Number(parts.month);
  const code = Number.isInteger(month) && month >= 1 && month <= 12 ? MONTH_CODES[month - 1] : '';
  if (parts.day !== '' && code !== '') {
    const day = Number(parts.day);
    if (day > 0) out.push(String(day));
  }
  if (code) out.push(code);
  out.push(parts.year);
  return out.join(' ');
}

// The day box keeps only digits, at most two.
export function cleanDay(text: string): string {
  return text.replace(/\D/g, '').slice(0, 2);
}

const DAY_FIRST = /^(\d{1,2})[/.-](\d{1,2})[/.-](\d{4})$/;
const YEAR_FIRST = /^(\d{4})[/.-](\d{1,2})[/.-](\d{1,2})$/;
const YEAR_ONLY = /^\d{0,4}$/;

// What the year box's text means: new day/month/year (day and month only for
// a whole date), or null while the text is not (yet) one of the forms. A month
// outside 1..12 is dropped with its day: the month list has no entry for it.
export function readYearBox(text: string): { day?: string; month?: string; year: string } | null {
  const t = text.trim();
  let m = DAY_FIRST.exec(t);
  if (m) return wholeDate(m[1], m[2], m[3]);
  m = YEAR_FIRST.exec(t);
  if (m) return wholeDate(m[3], m[2], m[1]);
  if (YEAR_ONLY.test(t)) return { year: t };
  return null;
}

function wholeDate(day: string, month: string, year: string) {
  const n = Number(month);
  if (n < 1 || n > 12) return { day: '', month: '', year };
  return { day, month: String(n), year };
}

// One input event in the year box: the new parts, and the text the box keeps.
// The box keeps what was typed until it loses the focus: cutting "1990-12-3"
// down to "1990" while the user is still typing would turn the next key into
// a fifth year digit and leave the date at the 3rd.
export function yearInput(parts: DateParts, text: string): { parts: DateParts; box: string } {
  const read = readYearBox(text);
  if (!read) return { parts, box: text };
  return {
    parts: {
      qualifier: parts.qualifier,
      day: read.day ?? parts.day,
      month: read.month ?? parts.month,
      year: read.year,
    },
    box: text,
  };
}
