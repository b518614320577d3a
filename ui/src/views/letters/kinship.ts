// Kinship words and the sentences that tell writer and reader how they are
// related. Only Dutch and English have kinship words; the other languages
// show the chain of names from a table sentence.

import type { Relationship, TreePerson } from '../../lib/types';
import { isNlOrEn, isPolite, letterPhrases, nameUnit, sharedText, tableText } from './letterLanguages';
import type { Tone } from './phraseTable';
import { seemsAlive, shortName } from './personText';

type Forms = readonly [man: string, woman: string, other: string];

function bySex(forms: Forms, sex: string): string {
  return sex === 'M' ? forms[0] : sex === 'F' ? forms[1] : forms[2];
}

const ANCESTOR_WORDS: Record<'nl' | 'en', readonly { plural: string; forms: Forms }[]> = {
  nl: [
    { plural: 'voorouders', forms: ['voorvader', 'voormoeder', 'voorouder'] },
    { plural: 'ouders', forms: ['vader', 'moeder', 'ouder'] },
    { plural: 'grootouders', forms: ['grootvader', 'grootmoeder', 'grootouder'] },
    { plural: 'overgrootouders', forms: ['overgrootvader', 'overgrootmoeder', 'overgrootouder'] },
    { plural: 'betovergrootouders', forms: ['betovergrootvader', 'betovergrootmoeder', 'betovergrootouder'] },
  ],
  en: [
    { plural: 'ancestors', forms: ['ancestor', 'ancestor', 'ancestor'] },
    { plural: 'parents', forms: ['father', 'mother', 'parent'] },
    { plural: 'grandparents', forms: ['grandfather', 'grandmother', 'grandparent'] },
    { plural: 'great-grandparents', forms: ['great-grandfather', 'great-grandmother', 'great-grandparent'] },
    { plural: 'great-great-grandparents', forms: ['great-great-grandfather', 'great-great-grandmother', 'great-great-grandparent'] },
  ],
};

/** The word for an ancestor n generations up; index 0 holds the words for any other distance. */
export function ancestorWord(n: number, sex: string, plural: boolean, lang: string): string {
  const words = ANCESTOR_WORDS[lang === 'nl' ? 'nl' : 'en'];
  const entry = n >= 1 && n <= 4 ? words[n] : words[0];
  return plural ? entry.plural : bySex(entry.forms, sex);
}

// Keyed by "gen_a,gen_b", with a = the reader and b = the person asked about.
const KIN_WORDS: Record<'nl' | 'en', Readonly<Record<string, Forms>>> = {
  nl: {
    '1,1': ['broer', 'zus', 'broer of zus'],
    '2,1': ['oom', 'tante', 'oom of tante'],
    '1,2': ['neef', 'nicht', 'neef of nicht'],
    '2,2': ['neef', 'nicht', 'neef of nicht'],
    '0,1': ['zoon', 'dochter', 'kind'],
    '0,2': ['kleinzoon', 'kleindochter', 'kleinkind'],
    '0,3': ['achterkleinzoon', 'achterkleindochter', 'achterkleinkind'],
  },
  en: {
    '1,1': ['brother', 'sister', 'sibling'],
    '2,1': ['uncle', 'aunt', 'uncle or aunt'],
    '1,2': ['nephew', 'niece', 'nephew or niece'],
    '2,2': ['cousin', 'cousin', 'cousin'],
    '0,1': ['son', 'daughter', 'child'],
    '0,2': ['grandson', 'granddaughter', 'grandchild'],
    '0,3': ['great-grandson', 'great-granddaughter', 'great-grandchild'],
  },
};

/** What the person asked about (b) is to the reader (a), or null where there is no plain word. */
export function kinWord(rel: Relationship | null, sex: string, lang: string): string | null {
  if (rel === null || !isNlOrEn(lang)) return null;
  const x = rel.gen_a;
  const y = rel.gen_b;
  if (y === 0 && x > 0) return ancestorWord(x, sex, false, lang);
  const forms = KIN_WORDS[lang][`${x},${y}`];
  return forms ? bySex(forms, sex) : null;
}

/** Related through a common ancestor other than a parent they share. */
export function isCollateral(rel: Relationship): boolean {
  return rel.gen_a > 0 && rel.gen_b > 0 && !(rel.gen_a === 1 && rel.gen_b === 1);
}

function ancestorNames(rel: Relationship, lang: string): string {
  const ancestor = nameUnit(shortName(rel.ancestor), lang);
  return rel.spouse ? `${ancestor} ${sharedText(lang, 'and')} ${nameUnit(shortName(rel.spouse), lang)}` : ancestor;
}

/** Whether the common ancestors are spoken of in the present tense. */
function ancestorsLiving(rel: Relationship): boolean {
  return seemsAlive(rel.ancestor) || (rel.spouse !== null && seemsAlive(rel.spouse));
}

interface NlEnWords {
  my: string;
  your: string;
  our: string;
  and: string;
  one: (living: boolean) => string;
  couple: (living: boolean) => string;
  child: Forms;
  his: Forms;
  their: string;
  opening: string;
  iAm: string;
  youAre: string;
}

function nlEnWords(lang: 'nl' | 'en', polite: boolean): NlEnWords {
  if (lang === 'nl')
    return {
      my: 'mijn',
      your: polite ? 'uw' : 'jouw',
      our: 'onze',
      and: 'en',
      one: (living) => (living ? 'is' : 'was'),
      couple: (living) => (living ? 'zijn' : 'waren'),
      child: ['zoon', 'dochter', 'kind'],
      his: ['zijn', 'haar', 'diens'],
      their: 'hun',
      opening: 'Zo zijn we familie:',
      iAm: 'ik ben',
      youAre: polite ? 'u bent' : 'jij bent',
    };
  return {
    my: 'my',
    your: 'your',
    our: 'our',
    and: 'and',
    one: (living) => (living ? 'is' : 'was'),
    couple: (living) => (living ? 'are' : 'were'),
    child: ['son', 'daughter', 'child'],
    his: ['his', 'her', 'their'],
    their: 'their',
    opening: 'This is how we are related:',
    iAm: 'I am',
    youAre: 'you are',
  };
}

/** The sentence shown in the questions view and under the kinship drawing; null unless collateral. */
export function kinSentence(rel: Relationship | null, lang: string, tone: Tone): string | null {
  if (rel === null || !isCollateral(rel)) return null;
  const names = ancestorNames(rel, lang);
  if (!isNlOrEn(lang)) {
    const table = letterPhrases(lang);
    if (table === null) return null;
    return tableText(table, rel.spouse ? 'kinMany' : 'kinOne', tone, { names });
  }
  const w = nlEnWords(lang, isPolite(lang, tone));
  const plural = rel.spouse !== null;
  const living = ancestorsLiving(rel);
  const verb = plural ? w.couple(living) : w.one(living);
  const s = ancestorWord(rel.gen_a, rel.ancestor.sex, plural, lang);
  const t = ancestorWord(rel.gen_b, rel.ancestor.sex, plural, lang);
  const my = lang === 'nl' ? 'Mijn' : 'My';
  const also = lang === 'nl' ? `ook ${w.your}` : 'also your';
  return `${my} ${s} ${names} ${verb} ${also} ${t}.`;
}

function capitalise(text: string): string {
  return text.charAt(0).toUpperCase() + text.slice(1);
}

// "Mijn zoon Jan is jouw vader, en zijn dochter An is jouw grootmoeder."
function lineSentence(line: readonly TreePerson[], owner: string, firstPossessive: string, w: NlEnWords, lang: string): string | null {
  const persons = line.slice(0, -1);
  if (persons.length === 0) return null;
  const parts = persons.map((p, k) =>
    [
      k === 0 ? firstPossessive : bySex(w.his, persons[k - 1].sex),
      bySex(w.child, p.sex),
      shortName(p),
      w.one(seemsAlive(p)),
      owner,
      ancestorWord(line.length - 1 - k, p.sex, false, lang),
    ].join(' '),
  );
  const last = parts.pop() as string;
  const text = parts.length === 0 ? last : `${parts.join(', ')}, ${w.and} ${last}`;
  return `${capitalise(text)}.`;
}

function nlEnExplanation(rel: Relationship, lang: 'nl' | 'en', polite: boolean): string {
  const w = nlEnWords(lang, polite);
  const parts: (string | null)[] = [w.opening];
  if (rel.gen_a === 0) {
    parts.push(`${w.iAm} ${w.your} ${ancestorWord(rel.gen_b, rel.a.sex, false, lang)}.`);
    parts.push(lineSentence(rel.line_b, w.your, w.my, w, lang));
  } else if (rel.gen_b === 0) {
    parts.push(`${w.youAre} ${w.my} ${ancestorWord(rel.gen_a, rel.b.sex, false, lang)}.`);
    parts.push(lineSentence(rel.line_a, w.my, w.your, w, lang));
  } else {
    const plural = rel.spouse !== null;
    const names = ancestorNames(rel, lang);
    const verb = plural ? w.couple(ancestorsLiving(rel)) : w.one(ancestorsLiving(rel));
    const word = (n: number) => ancestorWord(n, rel.ancestor.sex, plural, lang);
    parts.push(
      rel.gen_a === 1 && rel.gen_b === 1
        ? `${names} ${verb} ${w.our} ${word(1)}.`
        : `${names} ${verb} ${w.my} ${word(rel.gen_a)} ${w.and} ${w.your} ${word(rel.gen_b)}.`,
    );
    const first = plural ? w.their : bySex(w.his, rel.ancestor.sex);
    parts.push(lineSentence(rel.line_a, w.my, first, w, lang));
    parts.push(lineSentence(rel.line_b, w.your, first, w, lang));
  }
  return parts.filter((part) => part !== null).join(' ');
}

function tableExplanation(rel: Relationship, lang: string, tone: Tone): string | null {
  const table = letterPhrases(lang);
  if (table === null) return null;
  const text = (key: 'lineOne' | 'lineMe' | 'lineYou' | 'kinMany' | 'kinOne', values: Record<string, string>) =>
    tableText(table, key, tone, values);
  const me = tableText(table, 'sheet.me', tone);
  const you = tableText(table, 'sheet.you', tone);
  const separator = table.arrow === undefined ? ' → ' : tableText(table, 'arrow', tone);
  const names = (line: readonly TreePerson[]) => line.slice(0, -1).map(shortName);
  // Each name its own unit, so that a right-to-left chain keeps its order.
  const chain = (...items: string[]) => items.map((item) => nameUnit(item, lang)).join(separator);
  if (rel.gen_a === 0) return text('lineOne', { chain: chain(me, ...names(rel.line_b), you) });
  if (rel.gen_b === 0) return text('lineOne', { chain: chain(you, ...names(rel.line_a), me) });
  const parts = [text(rel.spouse ? 'kinMany' : 'kinOne', { names: ancestorNames(rel, lang) })];
  if (rel.line_a.length > 1) parts.push(text('lineMe', { chain: chain(...names(rel.line_a), me) }));
  if (rel.line_b.length > 1) parts.push(text('lineYou', { chain: chain(...names(rel.line_b), you) }));
  return parts.join(' ');
}

/** The letter's paragraph on how writer (a) and reader (b) are related; null without a relationship. */
export function kinExplanation(rel: Relationship | null, lang: string, tone: Tone): string | null {
  // Writer and reader being one person leaves nothing to explain.
  if (rel === null || (rel.gen_a === 0 && rel.gen_b === 0)) return null;
  return isNlOrEn(lang) ? nlEnExplanation(rel, lang, isPolite(lang, tone)) : tableExplanation(rel, lang, tone);
}
