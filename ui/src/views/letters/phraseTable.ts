// The shape of a letter language's phrase table and the two rules that turn
// a table value into text: the tone pick and the named placeholders.

export type Tone = 'je' | 'u';

/** One text for both tones, or [informal, polite]. */
export type PhraseValue = string | readonly [string, string];

/** Day and month are numbers (month 1–12) or null; the year is kept as written, empty when it is not known. */
export type DateFormatter = (day: number | null, month: number | null, year: string) => string;

/** The texts every letter language has, Dutch and English included. */
export const SHARED_KEYS = [
  'qual.ABT',
  'qual.BEF',
  'qual.AFT',
  'qual.EST',
  'qual.CAL',
  'qual.BET',
  'qual.FROMTO',
  'qual.FROM',
  'qual.TO',
  'cal.JULIAN',
  'cal.HEBREW',
  'cal.FRENCH_R',
  'at',
  'and',
  'facts.born',
  'facts.baptised',
  'facts.died',
  'facts.buried',
  'facts.occupation',
  'facts.parents',
  'facts.married',
  'facts.children',
  'sheet.facts',
  'sheet.kin',
  'sheet.questions',
  'sheet.answer',
  'sheet.photos',
  'sheet.me',
  'sheet.you',
  'sheet.photoQ',
  'sheet.photoOne',
  'sheet.photoMany',
  'sheet.forR',
  'sheet.fromS',
  'sheet.replies',
  'sheet.titleMany',
] as const;

/** The questions of the fixed-shape languages, each `q.` and a question key. */
export const QUESTION_KEYS = [
  'photo',
  'birthBoth',
  'birthDate',
  'birthPlace',
  'parents',
  'father',
  'mother',
  'deathBoth',
  'deathDate',
  'deathPlace',
  'burial',
  'marriageBoth',
  'marriageDate',
  'marriagePlace',
  'card',
  'occupation',
  'children',
  'stories',
  'familyPhotos',
  'grave',
  'documents',
  'residence',
  'grandchildren',
  'ancestors',
] as const;

/** The letter's own sentences in the fixed-shape languages. */
export const LETTER_KEYS = [
  'dear.m',
  'dear.f',
  'dear.u',
  'intro',
  'kinMany',
  'kinOne',
  'lineMe',
  'lineYou',
  'lineOne',
  'about',
  'aboutSelf',
  'aboutMany',
  'ask',
  'attachMail',
  'attachLetter',
  'reassure',
  'replyMail',
  'replyLetter',
  'replyOther',
  'phone',
  'mail',
  'or',
  'thanks',
  'closing',
  'subjectAbout',
  'subjectNone',
] as const;

export type SharedKey = (typeof SHARED_KEYS)[number];
export type QuestionKey = (typeof QUESTION_KEYS)[number];
export type LetterKey = (typeof LETTER_KEYS)[number] | `q.${QuestionKey}`;

interface TableFlags {
  /** Whether the language has an informal and a polite form of address. */
  tone: boolean;
  date: DateFormatter;
  /** Written right to left: a name or a number filled in is set apart in its own direction. */
  rtl?: boolean;
}

export type SharedPhrases = TableFlags & Record<SharedKey, PhraseValue>;

export type LetterPhrases = SharedPhrases &
  Record<LetterKey, PhraseValue> & {
    /** Wordings for a woman writer where the plain ones have masculine verbs. */
    aboutF?: PhraseValue;
    aboutManyF?: PhraseValue;
    /** The separator of kinship chains when " → " points the wrong way. */
    arrow?: PhraseValue;
  };

/** The polite text of a pair only when polite is asked and the language has the choice. */
export function pickTone(value: PhraseValue, tone: Tone, toneChoice: boolean): string {
  if (typeof value === 'string') return value;
  return tone === 'u' && toneChoice ? value[1] : value[0];
}

/** First strong isolate and pop directional isolate: the text between them keeps its own direction. */
export const FSI = '\u2068';
export const PDI = '\u2069';
/** Right-to-left isolate: the text up to its PDI is laid out right to left. */
export const RLI = '\u2067';

const HOLDS_UNITS = /[\u2066-\u2068]/;

/**
 * The text as one unit of its own direction inside a right-to-left line, so
 * that "Robert F. Kennedy Jr." keeps its full stop at its end and
 * "1888–1969" its order; the empty text stays empty. A text composed of such
 * units ("Karel Peeters ← أنا", a date and a place) is one of the letter's
 * own phrases and reads right to left as a whole: a unit of its own direction
 * would take the direction of the first name in it.
 */
export function isolated(text: string): string {
  if (text === '') return text;
  return HOLDS_UNITS.test(text) ? `${RLI}${text}${PDI}` : `${FSI}${text}${PDI}`;
}

/**
 * Fills "{name}" by name in one pass; a placeholder without a value stays as
 * written. A value that ends with a full stop takes the place of one right
 * after the placeholder ("{me}." with "Robert F. Kennedy Jr."). With
 * `isolate` each value is set apart in its own direction.
 */
export function fillPlaceholders(text: string, values: Readonly<Record<string, string>>, isolate = false): string {
  return text.replace(/\{(\w+)\}(\.?)/g, (whole, name: string, stop: string) => {
    if (!Object.hasOwn(values, name)) return whole;
    const value = values[name];
    const fill = isolate ? isolated(value) : value;
    return stop !== '' && value.endsWith('.') ? fill : fill + stop;
  });
}
