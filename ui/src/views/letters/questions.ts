// The questions a letter can ask about a person: what the tree does not know
// yet, worded for the reader, with the first few suggested.

import type { PersonDetail, PersonRow } from '../../lib/types';
import { isFullDate } from './dateText';
import { isNlOrEn, isPolite, letterPhrases, tableText } from './letterLanguages';
import { birthFamily, callName, eventOf, occupationOf, seemsDeceased } from './personText';
import { fillPlaceholders, type QuestionKey, type Tone } from './phraseTable';

export interface QuestionOptions {
  lang: string;
  tone: Tone;
  /** The person's kinship word for the reader, or null. */
  rel: string | null;
  /** The reader is this person. */
  self: boolean;
  /** The person's grandchildren as the tree knows them, when they were looked up. */
  grandchildren?: readonly PersonRow[];
  /** All four grandparents and eight great-grandparents are in the tree with a name, as looked up. */
  ancestorsKnown?: boolean;
}

/** What the tree holds about a person beyond its detail, looked up for the questions. */
export type TreeKnowledge = Pick<QuestionOptions, 'grandchildren' | 'ancestorsKnown'>;

export interface Question {
  id: string;
  text: string;
  suggested: boolean;
}

/** The phases of life a residence is kept for: youth, adult, senior. */
const RESIDENCE_PHASES = 3;

/** Questions that are offered but never ticked at the start. */
export const NOT_SUGGESTED: readonly string[] = [
  'children',
  'grandchildren',
  'ancestors',
  'stories',
  'occupation',
  'card',
  'familyPhotos',
  'grave',
  'documents',
  'residence',
];

// [about someone, self]; null for self means the question is not asked of the reader.
type Wordings = Readonly<Record<QuestionKey, readonly [string, string | null]>>;

const NL_QUESTIONS: Wordings = {
  photo: ['een foto van {X}', 'een oude foto van {W}'],
  birthBoth: ['de geboortedatum en de geboorteplaats van {X}', '{Y} geboortedatum en geboorteplaats'],
  birthDate: ['de volledige geboortedatum van {X}', '{Y} volledige geboortedatum'],
  birthPlace: ['de geboorteplaats van {X}', '{Y} geboorteplaats'],
  parents: ['de namen van de ouders van {X}', 'de namen van {Y} ouders'],
  father: ['de naam van de vader van {X}', 'de naam van {Y} vader'],
  mother: ['de naam van de moeder van {X}', 'de naam van {Y} moeder'],
  deathBoth: ['de datum en de plaats van overlijden van {X}', null],
  deathDate: ['de volledige datum van overlijden van {X}', null],
  deathPlace: ['de plaats van overlijden van {X}', null],
  burial: ['waar {X} begraven is', null],
  marriageBoth: ['wanneer en waar {X} en {P} getrouwd zijn', 'wanneer en waar {Z} met {P} getrouwd bent'],
  marriageDate: ['de trouwdatum van {X} en {P}', '{Y} trouwdatum met {P}'],
  marriagePlace: ['waar {X} en {P} getrouwd zijn', 'waar {Z} met {P} getrouwd bent'],
  card: ['het doodsprentje van {X}', null],
  occupation: ['het beroep van {X}', '{Y} beroep'],
  children: ['de namen en geboortedata van de kinderen van {X}', 'de namen en geboortedata van {Y} kinderen'],
  grandchildren: ['de namen en geboortedata van de kleinkinderen van {X}', 'de namen en geboortedata van {Y} kleinkinderen'],
  ancestors: ['wie de grootouders en overgrootouders van {X} waren', 'wie {Y} grootouders en overgrootouders waren'],
  stories: ['verhalen of herinneringen over {X}', 'verhalen of herinneringen van vroeger'],
  familyPhotos: ["familiefoto's waar {X} op staat", "familiefoto's van vroeger"],
  grave: ['een foto van het graf van {X}', null],
  documents: ['oude documenten over {X} (brieven, akten, legerpapieren…)', 'oude documenten (brieven, akten, legerpapieren…)'],
  residence: ['waar {X} allemaal gewoond heeft', 'waar {Z} allemaal gewoond hebt'],
};

const EN_QUESTIONS: Wordings = {
  photo: ['a photo of {X}', 'an old photo of {W}'],
  birthBoth: ['the date and place of birth of {X}', 'your date and place of birth'],
  birthDate: ['the full date of birth of {X}', 'your full date of birth'],
  birthPlace: ['the place of birth of {X}', 'your place of birth'],
  parents: ['the names of the parents of {X}', 'the names of your parents'],
  father: ['the name of the father of {X}', 'the name of your father'],
  mother: ['the name of the mother of {X}', 'the name of your mother'],
  deathBoth: ['the date and place of death of {X}', null],
  deathDate: ['the full date of death of {X}', null],
  deathPlace: ['the place of death of {X}', null],
  burial: ['where {X} is buried', null],
  marriageBoth: ['when and where {X} and {P} got married', 'when and where you and {P} got married'],
  marriageDate: ['the wedding date of {X} and {P}', 'your wedding date with {P}'],
  marriagePlace: ['where {X} and {P} got married', 'where you and {P} got married'],
  card: ['the memorial card of {X}', null],
  occupation: ['the occupation of {X}', 'your occupation'],
  children: ['the names and birth dates of the children of {X}', 'the names and birth dates of your children'],
  grandchildren: ['the names and birth dates of the grandchildren of {X}', 'the names and birth dates of your grandchildren'],
  ancestors: ['who the grandparents and great-grandparents of {X} were', 'who your grandparents and great-grandparents were'],
  stories: ['stories or memories about {X}', 'stories or memories from the old days'],
  familyPhotos: ['family photos with {X} in them', 'family photos from the old days'],
  grave: ['a photo of the grave of {X}', null],
  documents: ['old documents about {X} (letters, certificates, military papers…)', 'old documents (letters, certificates, military papers…)'],
  residence: ['where {X} lived over the years', 'where you have lived over the years'],
};

/** A Dutch or English question about the person, or null when it is not asked of the reader himself. */
export function questionPhrase(
  key: QuestionKey,
  person: { given: string; surname: string },
  options: QuestionOptions,
  partner = '',
): string | null {
  const nl = options.lang === 'nl';
  const polite = isPolite(options.lang, options.tone);
  const [about, self] = (nl ? NL_QUESTIONS : EN_QUESTIONS)[key];
  const text = options.self ? self : about;
  if (text === null) return null;
  const possessive = nl ? (polite ? 'uw' : 'je') : 'your';
  return fillPlaceholders(text, {
    X: options.rel ? `${possessive} ${options.rel}` : callName(person),
    P: partner,
    Y: possessive,
    Z: nl ? (polite ? 'u' : 'je') : 'you',
    W: nl ? (polite ? 'u' : 'jou') : 'you',
  });
}

/** Which of the date and place is still to be asked, or null when both are known. */
function dateAndPlaceKey<K extends string>(date: string, place: string, keys: readonly [both: K, date: K, place: K]): K | null {
  const noDate = !isFullDate(date);
  const noPlace = place.trim() === '';
  if (noDate && noPlace) return keys[0];
  if (noDate) return keys[1];
  if (noPlace) return keys[2];
  return null;
}

function parentsKey(d: PersonDetail): QuestionKey | null {
  const birth = birthFamily(d);
  if (!birth || (!birth.father && !birth.mother)) return 'parents';
  if (!birth.mother) return 'mother';
  if (!birth.father) return 'father';
  return null;
}

interface Candidate {
  id: string;
  key: QuestionKey;
  partner?: PersonRow;
}

/** Every one of the persons has a name and a full date of birth. */
function namedAndDated(persons: readonly PersonRow[]): boolean {
  return persons.every((p) => p.given.trim() !== '' && isFullDate(p.birth));
}

const hasMedia = (d: PersonDetail, kind: string) => d.media.some((m) => m.kind === kind);

function candidates(d: PersonDetail, { self, grandchildren, ancestorsKnown }: QuestionOptions): Candidate[] {
  const deceased = !self && seemsDeceased(d);
  const list: Candidate[] = [];
  const add = (id: string, key: QuestionKey | null, partner?: PersonRow) => {
    if (key !== null) list.push({ id, key, partner });
  };
  if (!d.media.some((m) => m.image && m.kind !== 'FAMILY_PHOTO')) add('photo', 'photo');
  const birth = eventOf(d, 'BIRT');
  add('birth', dateAndPlaceKey(birth.date, birth.place, ['birthBoth', 'birthDate', 'birthPlace']));
  add('parents', parentsKey(d));
  if (deceased) {
    const death = eventOf(d, 'DEAT');
    add('death', dateAndPlaceKey(death.date, death.place, ['deathBoth', 'deathDate', 'deathPlace']));
    if (eventOf(d, 'BURI').place.trim() === '') add('burial', 'burial');
  }
  for (const family of d.families) {
    if (!family.spouse) continue;
    const { date, place } = family.marriage;
    add(`marriage:${family.fam}`, dateAndPlaceKey(date, place, ['marriageBoth', 'marriageDate', 'marriagePlace']), family.spouse);
  }
  // What the tree holds already is not asked for: a memorial card or a
  // gravestone it has, children (and grandchildren) who all have a name and
  // a full date of birth, grandparents and great-grandparents who are all
  // named, a residence for every phase of life.
  if (deceased && !hasMedia(d, 'MEMORIAL_CARD')) add('card', 'card');
  if (occupationOf(d) === '') add('occupation', 'occupation');
  const children = d.families.flatMap((family) => family.children);
  if (children.length === 0 || !namedAndDated(children)) add('children', 'children');
  if (children.length > 0 && !(grandchildren && grandchildren.length > 0 && namedAndDated(grandchildren)))
    add('grandchildren', 'grandchildren');
  if (!ancestorsKnown) add('ancestors', 'ancestors');
  add('familyPhotos', 'familyPhotos');
  if (deceased && !hasMedia(d, 'GRAVESTONE')) add('grave', 'grave');
  add('documents', 'documents');
  if (d.residences.filter((r) => r.place.trim() !== '').length < RESIDENCE_PHASES) add('residence', 'residence');
  add('stories', 'stories');
  return list;
}

/** The questions to offer about a person, the first `suggest` suggestable ones marked as suggested. */
export function missingQuestions(d: PersonDetail, options: QuestionOptions, suggest: number): Question[] {
  const table = isNlOrEn(options.lang) ? null : letterPhrases(options.lang);
  const questions: Question[] = [];
  let left = suggest;
  for (const { id, key, partner } of candidates(d, options)) {
    const partnerName = partner ? callName(partner) : '';
    const text =
      table === null
        ? questionPhrase(key, d, options, partnerName)
        : tableText(table, `q.${key}`, options.tone, { P: partnerName });
    if (text === null || text === '') continue;
    const suggested = left > 0 && !NOT_SUGGESTED.includes(id);
    if (suggested) left -= 1;
    questions.push({ id, text, suggested });
  }
  return questions;
}
