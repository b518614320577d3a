import { describe, expect, it } from 'vitest';
import { ancestorWord, isCollateral, kinExplanation, kinSentence, kinWord } from './kinship';
import { relationship, THIS_YEAR, treePerson } from './letterFixtures';
import { isolated as u, PDI, RLI } from './phraseTable';

const rtl = (text: string) => `${RLI}${text}${PDI}`;

// Jozef and Maria, dead, are the grandparents of both the writer Piet and the
// reader An; An's mother Rosa is alive.
const jozef = treePerson('Jozef', 'PEETERS', 'M', '1880', '1950');
const maria = treePerson('Maria', 'Claes', 'F', '1885', '1960');
const karel = treePerson('Karel', 'Peeters', 'M', '1910', '1990');
const rosa = treePerson('Rosa', 'Peeters', 'F', String(THIS_YEAR - 90));
const piet = treePerson('Piet', 'Peeters', 'M', '1950');
const an = treePerson('An', 'Wouters', 'F', '1952');
const cousins = relationship(jozef, maria, [karel, piet], [rosa, an]);

describe('kinship words', () => {
  it.each([
    [1, 'M', false, 'nl', 'vader'],
    [2, 'F', false, 'nl', 'grootmoeder'],
    [3, '', true, 'nl', 'overgrootouders'],
    [4, 'M', false, 'en', 'great-great-grandfather'],
    [5, 'F', false, 'nl', 'voormoeder'],
    [5, 'F', false, 'en', 'ancestor'],
    [2, 'M', false, 'de', 'grandfather'],
  ])('%i generations, sex %s, plural %s, %s: %s', (n, sex, plural, lang, word) => {
    expect(ancestorWord(n, sex, plural, lang)).toBe(word);
  });

  it.each([
    [2, 0, 'F', 'nl', 'grootmoeder'],
    [1, 1, 'F', 'nl', 'zus'],
    [2, 1, 'M', 'en', 'uncle'],
    [1, 2, '', 'nl', 'neef of nicht'],
    [2, 2, 'F', 'en', 'cousin'],
    [0, 3, 'M', 'nl', 'achterkleinzoon'],
    [3, 2, 'M', 'nl', null],
    [2, 2, 'F', 'fr', null],
  ])('reader %i and person %i up, sex %s, %s: %s', (genA, genB, sex, lang, word) => {
    const line = (n: number) => Array.from({ length: n }, (_, i) => treePerson(`P${i}`, 'X'));
    expect(kinWord(relationship(jozef, null, line(genA), line(genB)), sex, lang)).toBe(word);
  });

  it('has no word without a relationship', () => {
    expect(kinWord(null, 'M', 'nl')).toBeNull();
  });
});

describe('kinship sentence', () => {
  it('names the shared grandparents of first cousins', () => {
    expect(isCollateral(cousins)).toBe(true);
    expect(kinSentence(cousins, 'nl', 'je')).toBe('Mijn grootouders Jozef Peeters en Maria Claes waren ook jouw grootouders.');
    expect(kinSentence(cousins, 'nl', 'u')).toBe('Mijn grootouders Jozef Peeters en Maria Claes waren ook uw grootouders.');
    expect(kinSentence(cousins, 'en', 'u')).toBe('My grandparents Jozef Peeters and Maria Claes were also your grandparents.');
    expect(kinSentence(cousins, 'fr', 'je')).toBe('Nous avons les mêmes ancêtres : Jozef Peeters et Maria Claes.');
  });

  it('speaks of one living ancestor in the present', () => {
    const rel = relationship(karel, null, [piet], [rosa, an]);
    expect(kinSentence({ ...rel, ancestor: { ...karel, birth: String(THIS_YEAR - 80), death: '' }, a: piet }, 'nl', 'je')).toBe('Mijn vader Karel Peeters is ook jouw grootvader.');
    expect(kinSentence(rel, 'de', 'je')).toBe('Wir stammen beide von Karel Peeters ab.');
  });

  it.each([
    ['siblings', relationship(jozef, maria, [karel], [rosa])],
    ['a direct line', relationship(jozef, null, [], [karel, piet])],
  ])('is none for %s', (_, rel) => {
    expect(kinSentence(rel, 'nl', 'je')).toBeNull();
  });
});

describe('kinship paragraph', () => {
  it('tells cousins their shared grandparents and both lines', () => {
    expect(kinExplanation(cousins, 'nl', 'je')).toBe(
      'Zo zijn we familie: Jozef Peeters en Maria Claes waren mijn grootouders en jouw grootouders. ' +
        'Hun zoon Karel Peeters was mijn vader. Hun dochter Rosa Peeters is jouw moeder.',
    );
    expect(kinExplanation(cousins, 'en', 'je')).toBe(
      'This is how we are related: Jozef Peeters and Maria Claes were my grandparents and your grandparents. ' +
        'Their son Karel Peeters was my father. Their daughter Rosa Peeters is your mother.',
    );
  });

  it('tells a grandparent how the writer descends from him', () => {
    const grandfather = treePerson('Jozef', 'Peeters', 'M', '1940');
    const rel = relationship(grandfather, null, [karel, piet], []);
    expect(kinExplanation(rel, 'nl', 'je')).toBe('Zo zijn we familie: jij bent mijn grootvader. Jouw zoon Karel Peeters was mijn vader.');
    expect(kinExplanation(rel, 'nl', 'u')).toBe('Zo zijn we familie: u bent mijn grootvader. Uw zoon Karel Peeters was mijn vader.');
    expect(kinExplanation({ ...rel, b: { ...grandfather, sex: 'F' } }, 'nl', 'je')).toContain('jij bent mijn grootmoeder.');
  });

  it('tells a grandchild the writer is his ancestor, joining a longer line with "en"', () => {
    const rel = relationship(jozef, null, [], [karel, piet, an]);
    expect(kinExplanation({ ...rel, a: jozef }, 'nl', 'je')).toBe(
      'Zo zijn we familie: ik ben jouw overgrootvader. Mijn zoon Karel Peeters was jouw grootvader, en zijn zoon Piet Peeters is jouw vader.',
    );
    expect(kinExplanation({ ...rel, a: jozef }, 'en', 'je')).toBe(
      'This is how we are related: I am your great-grandfather. My son Karel Peeters was your grandfather, and his son Piet Peeters is your father.',
    );
  });

  it('calls shared parents "onze ouders"', () => {
    expect(kinExplanation(relationship(jozef, maria, [karel], [rosa]), 'nl', 'je')).toBe(
      'Zo zijn we familie: Jozef Peeters en Maria Claes waren onze ouders.',
    );
  });

  it.each([
    ['fr', 'je', cousins, 'Nous avons les mêmes ancêtres : Jozef Peeters et Maria Claes. Ma lignée : Karel Peeters → moi. Ta lignée : Rosa Peeters → toi.'],
    ['fr', 'u', cousins, 'Nous avons les mêmes ancêtres : Jozef Peeters et Maria Claes. Ma lignée : Karel Peeters → moi. Votre lignée : Rosa Peeters → vous.'],
    // Each name a unit of its own direction; a chain of them, the father
    // first, is laid out right to left as a whole, so that it reads
    // "Karel Peeters → me" as every other letter does.
    [
      'ar',
      'je',
      cousins,
      `يجمعنا سلفان مشتركان: ${rtl(`${u('Jozef Peeters')} و ${u('Maria Claes')}`)}. ` +
        `نسبي: ${rtl(`${u('Karel Peeters')} ← ${u('أنا')}`)}. نسبك: ${rtl(`${u('Rosa Peeters')} ← ${u('أنت')}`)}.`,
    ],
    ['fr', 'je', relationship(jozef, null, [], [karel, an]), 'Notre lignée : moi → Karel Peeters → toi.'],
    ['de', 'u', relationship(jozef, null, [karel, piet], []), 'Unsere Abstammungslinie: Sie → Karel Peeters → ich.'],
    ['es', 'je', relationship(jozef, null, [piet], [karel, an]), 'Tenemos el mismo antepasado: Jozef Peeters. Tu línea familiar: Karel Peeters → tú.'],
  ] as const)('%s, tone %s: chains of names', (lang, tone, rel, expected) => {
    expect(kinExplanation(rel, lang, tone)).toBe(expected);
  });

  it('is none without a relationship', () => {
    expect(kinExplanation(null, 'nl', 'je')).toBeNull();
  });
});
