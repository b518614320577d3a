import { describe, expect, it } from 'vitest';
import type { MediaItem, PersonDetail } from '../../lib/types';
import { event, personDetail, personRow, THIS_YEAR } from './letterFixtures';
import { missingQuestions, NOT_SUGGESTED, questionPhrase, type QuestionOptions } from './questions';

const nl: QuestionOptions = { lang: 'nl', tone: 'je', rel: null, self: false };

function withEvents(birth: [string, string], more: Partial<PersonDetail> = {}): PersonDetail {
  return personDetail({ given: 'Jan Baptist', surname: 'PEETERS', events: [event('BIRT', ...birth)], ...more });
}

function ids(d: PersonDetail, options: QuestionOptions = nl): string[] {
  return missingQuestions(d, options, 3).map((q) => q.id);
}

const portrait = { image: true, kind: 'PORTRAIT' } as MediaItem;
const familyPhoto = { image: true, kind: 'FAMILY_PHOTO' } as MediaItem;
const bothParents = [{ fam: '@F0@', father: personRow('Karel', 'X'), mother: personRow('Rosa', 'Y'), siblings: [], birth: true }];

describe('questions offered', () => {
  const child = (given: string, birth: string) => personRow(given, 'PEETERS', '', birth);
  const family = (children: ReturnType<typeof personRow>[]) => ({
    fam: '@F1@',
    spouse: null,
    marriage: { date: '', place: '' },
    divorce: { date: '', place: '' },
    children,
  });
  it.each([
    ['no children', [], undefined, true, false],
    ['children with names and full birth dates', [child('Els', '21 APR 1926'), child('Rik', '21 AUG 1930')], undefined, false, true],
    ['a child with a year only', [child('Els', '21 APR 1926'), child('Rik', '1930')], undefined, true, true],
    ['a child without a given name', [child('', '21 APR 1926')], undefined, true, true],
    ['grandchildren all known', [child('Els', '21 APR 1926')], [child('An', '14 NOV 1948')], false, false],
    ['a grandchild without a date', [child('Els', '21 APR 1926')], [child('An', '')], false, true],
  ] as const)('%s: children asked %s, grandchildren asked %s', (_name, children, grandchildren, askChildren, askGrandchildren) => {
    const d = withEvents(['', ''], { families: [family([...children])] });
    const got = ids(d, { ...nl, grandchildren });
    expect(got.includes('children')).toBe(askChildren);
    expect(got.includes('grandchildren')).toBe(askGrandchildren);
  });

  it.each([
    ['not looked up', undefined, true],
    ['not all named', false, true],
    ['all named', true, false],
  ] as const)('grandparents and great-grandparents %s: asked %s', (_name, ancestorsKnown, asked) => {
    expect(ids(withEvents(['', '']), { ...nl, ancestorsKnown }).includes('ancestors')).toBe(asked);
  });

  it('does not ask for a memorial card or a grave the tree has a picture of', () => {
    const d = withEvents([String(THIS_YEAR - 120), ''], {
      media: [{ image: true, kind: 'MEMORIAL_CARD' } as MediaItem, { image: true, kind: 'GRAVESTONE' } as MediaItem],
    });
    expect(ids(d)).not.toContain('card');
    expect(ids(d)).not.toContain('grave');
  });

  it.each([
    [['1950', 'Gent'], 'birth', 'de volledige geboortedatum van Jan'],
    [['12 MAR 1950', ''], 'birth', 'de geboorteplaats van Jan'],
    [['', ''], 'birth', 'de geboortedatum en de geboorteplaats van Jan'],
    [['ABT 12 MAR 1950', 'Gent'], 'birth', 'de volledige geboortedatum van Jan'],
  ] as const)('birth %j asks %s: %s', (birth, id, text) => {
    expect(missingQuestions(withEvents([...birth]), nl, 3).find((q) => q.id === id)?.text).toBe(text);
  });

  it('asks nothing about a full birth date with a place, known parents and a portrait', () => {
    const d = withEvents(['12 MAR 1950', 'Gent'], { media: [portrait], parents: bothParents, raw: '1 OCCU smid' });
    expect(ids(d)).toEqual(['children', 'ancestors', 'familyPhotos', 'documents', 'residence', 'stories']);
  });

  it.each([
    [[{ fam: '@F0@', father: personRow('Karel', 'X'), mother: null, siblings: [], birth: true }], 'de naam van de moeder van Jan'],
    [[{ fam: '@F0@', father: null, mother: personRow('Rosa', 'Y'), siblings: [], birth: true }], 'de naam van de vader van Jan'],
    [[{ fam: '@F0@', father: null, mother: null, siblings: [], birth: true }], 'de namen van de ouders van Jan'],
    // Listed first with the adoptive family: the birth family is asked about.
    [
      [
        { fam: '@F0@', father: personRow('Adam', 'X'), mother: personRow('Eva', 'X'), siblings: [], birth: false },
        { fam: '@F1@', father: personRow('Karel', 'Y'), mother: null, siblings: [], birth: true },
      ],
      'de naam van de moeder van Jan',
    ],
  ])('parents %#: %s', (parents, text) => {
    expect(missingQuestions(withEvents(['', ''], { parents }), nl, 3).find((q) => q.id === 'parents')?.text).toBe(text);
  });

  it('asks for a photo unless there is an image other than a family photo', () => {
    expect(ids(withEvents(['', ''], { media: [familyPhoto] }))).toContain('photo');
    expect(ids(withEvents(['', ''], { media: [portrait] }))).not.toContain('photo');
  });

  const deathIds = ['death', 'burial', 'card', 'grave'];
  it.each([
    [String(THIS_YEAR - 100), false, true],
    [String(THIS_YEAR - 99), false, false],
    ['', false, false],
    [String(THIS_YEAR - 100), true, false],
  ])('born %s, self %s: asks about death and burial %s', (year, self, asked) => {
    const got = ids(withEvents([year, '']), { ...nl, self });
    for (const id of deathIds) expect(got.includes(id), id).toBe(asked);
  });

  it('puts the candidates in their order, with a question per marriage and grandchildren after children', () => {
    const d = withEvents([String(THIS_YEAR - 120), ''], {
      families: [
        {
          fam: '@F1@',
          spouse: personRow('Maria Rosa', 'CLAES'),
          marriage: { date: '3 MAY 1920', place: 'Gent' },
          divorce: { date: '', place: '' },
          children: [personRow('Karel', 'X')],
        },
        { fam: '@F2@', spouse: personRow('Els', 'Y'), marriage: { date: '1925', place: '' }, divorce: { date: '', place: '' }, children: [] },
        { fam: '@F3@', spouse: null, marriage: { date: '', place: '' }, divorce: { date: '', place: '' }, children: [] },
      ],
    });
    const questions = missingQuestions(d, nl, 3);
    expect(questions.map((q) => q.id)).toEqual([
      'photo', 'birth', 'parents', 'death', 'burial', 'marriage:@F2@', 'card', 'occupation',
      'children', 'grandchildren', 'ancestors', 'familyPhotos', 'grave', 'documents', 'residence', 'stories',
    ]);
    expect(questions.find((q) => q.id === 'marriage:@F2@')?.text).toBe('wanneer en waar Jan en Els getrouwd zijn');
  });

  it.each([
    [3, ['photo', 'birth', 'parents']],
    [2, ['photo', 'birth']],
    [0, []],
  ] as const)('suggests the first %i suggestable questions', (n, suggested) => {
    const d = withEvents(['', ''], { raw: '' });
    const questions = missingQuestions(d, nl, n);
    expect(questions.filter((q) => q.suggested).map((q) => q.id)).toEqual(suggested);
  });

  it('never suggests the questions kept for the user to tick', () => {
    const d = withEvents(['12 MAR 1950', 'Gent'], { media: [portrait], parents: bothParents });
    const questions = missingQuestions(d, nl, 10);
    expect(questions.filter((q) => q.suggested)).toEqual([]);
    expect(questions.every((q) => NOT_SUGGESTED.includes(q.id))).toBe(true);
  });

  it('words the questions for the reader himself and in the other languages', () => {
    const d = withEvents(['', '']);
    const first = (options: QuestionOptions) => missingQuestions(d, options, 3).map((q) => q.text).slice(0, 3);
    expect(first({ ...nl, self: true })).toEqual(['een oude foto van jou', 'je geboortedatum en geboorteplaats', 'de namen van je ouders']);
    expect(first({ ...nl, tone: 'u', self: true })).toEqual(['een oude foto van u', 'uw geboortedatum en geboorteplaats', 'de namen van uw ouders']);
    expect(first({ ...nl, tone: 'u', rel: 'grootvader' })).toEqual([
      'een foto van uw grootvader',
      'de geboortedatum en de geboorteplaats van uw grootvader',
      'de namen van de ouders van uw grootvader',
    ]);
    expect(first({ lang: 'en', tone: 'u', rel: 'grandfather', self: false })[0]).toBe('a photo of your grandfather');
    expect(first({ lang: 'fr', tone: 'u', rel: null, self: false })).toEqual(['une photo', 'la date et le lieu de naissance', 'les noms des parents']);
  });
});

describe('question wording in Dutch and English', () => {
  const person = { given: 'Jan', surname: 'Peeters' };
  it.each([
    ['marriageBoth', { ...nl, self: true }, 'wanneer en waar je met Els getrouwd bent'],
    ['marriageBoth', { ...nl, tone: 'u', self: true }, 'wanneer en waar u met Els getrouwd bent'],
    ['marriageDate', { ...nl, rel: 'oom' }, 'de trouwdatum van je oom en Els'],
    ['residence', { lang: 'en', tone: 'je', rel: null, self: true }, 'where you have lived over the years'],
    ['burial', { ...nl, self: true }, null],
    ['grave', { lang: 'en', tone: 'je', rel: null, self: true }, null],
  ] as const)('%s %j: %s', (key, options, text) => {
    expect(questionPhrase(key, person, options, 'Els')).toBe(text);
  });
});
