import { describe, expect, it } from 'vitest';
import { LETTER_LANGUAGES, LETTER_PHRASES, NL_EN_PHRASES, RTL_LANGUAGES, hasToneChoice } from './letterLanguages';
import { fillPlaceholders, pickTone, SHARED_KEYS, type PhraseValue } from './phraseTable';

const reference = LETTER_PHRASES.fr;
// Keys a single language may add: the feminine writer forms of Hindi and the
// right-to-left chain separator of Arabic.
const OWN_KEYS: Record<string, readonly string[]> = { hi: ['aboutF', 'aboutManyF'], ar: ['arrow'] };

function texts(value: PhraseValue): readonly string[] {
  return typeof value === 'string' ? [value] : value;
}

function placeholders(text: string): string[] {
  return [...text.matchAll(/\{(\w+)\}/g)].map((m) => m[1]).sort();
}

function textKeys(table: object): string[] {
  return Object.keys(table)
    .filter((key) => key !== 'tone' && key !== 'date' && key !== 'rtl')
    .sort();
}

describe('phrase tables', () => {
  it.each(Object.entries(LETTER_PHRASES))('%s has the keys and placeholders of the French table', (lang, table) => {
    expect(textKeys(table)).toEqual([...textKeys(reference), ...(OWN_KEYS[lang] ?? [])].sort());
    for (const key of textKeys(reference)) {
      const expected = placeholders(texts(reference[key as keyof typeof reference] as PhraseValue)[0]);
      for (const text of texts(table[key as keyof typeof table] as PhraseValue)) {
        expect(text.trim(), `${lang} ${key}`).not.toBe('');
        expect(placeholders(text), `${lang} ${key}`).toEqual(expected);
      }
    }
    expect(placeholders(texts(table.aboutF ?? '{who}')[0])).toEqual(['who']);
    expect(placeholders(texts(table.aboutManyF ?? '')[0])).toEqual([]);
  });

  it('has the shared keys in Dutch and English too', () => {
    for (const table of [NL_EN_PHRASES.nl, NL_EN_PHRASES.en]) {
      expect(textKeys(table)).toEqual([...SHARED_KEYS].sort());
      for (const key of SHARED_KEYS) {
        expect(placeholders(texts(table[key])[0])).toEqual(placeholders(texts(reference[key])[0]));
      }
    }
  });

  // The keys that address the reader come in two forms wherever the language has the choice.
  const ADDRESSING = ['sheet.answer', 'sheet.you', 'sheet.photoQ', 'lineYou', 'aboutSelf', 'ask', 'attachLetter', 'reassure', 'replyMail', 'replyLetter', 'replyOther'];
  const PAIRS: Record<string, readonly string[]> = {
    es: [...ADDRESSING, 'attachMail', 'dear.m', 'dear.f', 'dear.u', 'closing'],
    fr: [...ADDRESSING, 'attachMail', 'closing'],
    zh: [...ADDRESSING, 'dear.m', 'dear.f', 'dear.u', 'thanks'],
    id: [...ADDRESSING, 'dear.m', 'dear.f', 'dear.u', 'closing'],
    de: [...ADDRESSING, 'attachMail', 'dear.u', 'closing'],
    it: [...ADDRESSING, 'attachMail', 'dear.m', 'dear.f', 'dear.u', 'closing'],
    pt: [],
    hi: [],
    ar: [],
    bn: [],
  };

  it.each(Object.entries(PAIRS))('%s has the informal and polite pairs where its tone choice needs them', (lang, pairs) => {
    const table = LETTER_PHRASES[lang as keyof typeof LETTER_PHRASES];
    expect(table.tone).toBe(pairs.length > 0);
    const found = textKeys(table).filter((key) => Array.isArray(table[key as keyof typeof table]));
    expect(found).toEqual([...pairs].sort());
  });

  it('lists the twelve languages with their tone choice and writing direction', () => {
    expect(LETTER_LANGUAGES.map((l) => l.id)).toEqual(['en', 'nl', 'zh', 'hi', 'es', 'ar', 'fr', 'bn', 'pt', 'id', 'de', 'it']);
    expect(LETTER_LANGUAGES.filter((l) => hasToneChoice(l.id)).map((l) => l.id)).toEqual(['nl', 'zh', 'es', 'fr', 'id', 'de', 'it']);
    expect(RTL_LANGUAGES).toEqual(['ar']);
    expect(LETTER_PHRASES.ar.arrow).toBe(' ← ');
  });
});

describe('tone and placeholders', () => {
  it.each([
    [['tu', 'vous'] as const, 'u', true, 'vous'],
    [['tu', 'vous'] as const, 'je', true, 'tu'],
    [['tu', 'vous'] as const, 'u', false, 'tu'],
    ['you', 'u', true, 'you'],
  ] as const)('%j with tone %s (choice %s) gives %s', (value, tone, choice, expected) => {
    expect(pickTone(value, tone, choice)).toBe(expected);
  });

  it('fills by name, once, and keeps a placeholder without a value', () => {
    expect(fillPlaceholders('{d}, {p} {x}', { d: '{p}', p: 'Gent' })).toBe('{p}, Gent {x}');
  });

  it.each([
    ['Ich heiße {me}.', 'Robert F. Kennedy Jr.', 'Ich heiße Robert F. Kennedy Jr.'],
    ['Ich heiße {me}.', 'Jan Smit', 'Ich heiße Jan Smit.'],
    ['{me}. Dann', 'Jr.', 'Jr. Dann'],
    ['Über {me}, bitte.', 'Kennedy Jr.', 'Über Kennedy Jr., bitte.'],
  ])('a name that ends with a full stop takes the place of the one after it: %s', (text, me, expected) => {
    expect(fillPlaceholders(text, { me })).toBe(expected);
  });

  it('sets each value apart in its own direction when asked', () => {
    expect(fillPlaceholders('اسمي {me}.', { me: 'Robert F. Kennedy Jr.' }, true)).toBe('اسمي \u2068Robert F. Kennedy Jr.\u2069');
    expect(fillPlaceholders('{a}–{b}', { a: '1888', b: '' }, true)).toBe('\u20681888\u2069–');
  });
});
