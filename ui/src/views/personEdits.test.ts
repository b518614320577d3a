import { describe, expect, it } from 'vitest';
import type { FamilyPhotoInfo, MediaItem, ParentFamily, PersonRow, SpouseFamily } from '../lib/types';
import {
  changedNotes,
  changedResidences,
  childFamilies,
  deleteFamilyQuestion,
  familyTileLine,
  formChanged,
  headPhoto,
  lifeDates,
  parentRefusal,
  reloadedResidences,
  takesPhase,
  type PersonForm,
} from './personEdits';

const t = (key: string, params: Record<string, string | number> = {}) => key.replace(/\{(\w+)\}/g, (_, k) => String(params[k]));

describe('reloadedResidences', () => {
  const before = [
    { phase: 'Youth', place: '', date: '' },
    { phase: 'Adult', place: 'Gent', date: '' },
  ];
  const drafts = { Youth: { place: 'Hyannis Port', date: '' }, Adult: { place: 'Gent', date: '' } };
  it('keeps the phases typed in and shows the others as the record reads now', () => {
    const after = [
      { phase: 'Youth', place: '', date: '' },
      { phase: 'Adult', place: 'Brugge', date: '1950' },
    ];
    expect(reloadedResidences(before, drafts, after)).toEqual({
      Youth: { place: 'Hyannis Port', date: '' },
      Adult: { place: 'Brugge', date: '1950' },
    });
  });
  it('fills every phase from the record for another person', () => {
    expect(reloadedResidences(null, drafts, before)).toEqual({
      Youth: { place: '', date: '' },
      Adult: { place: 'Gent', date: '' },
    });
  });
});

describe('adding kin', () => {
  const person = (xref: string, given: string) => ({ xref, given, surname: '' }) as PersonRow;
  const parents = (father: PersonRow | null, mother: PersonRow | null, birth = true): ParentFamily =>
    ({ fam: birth ? '@F1@' : '@F2@', father, mother, siblings: [], birth });
  const mother = person('@I2@', 'Elfreda');
  it.each([
    ['a mother where the birth family has one', [parents(null, mother)], 'F', null, 'Elfreda staat al als moeder in dit gezin; een tweede moeder kan er niet bij'],
    ['the mother herself again', [parents(null, mother)], 'F', '@I2@', ''],
    ['a father where the role is free', [parents(null, mother)], 'M', null, ''],
    ['a parent of unknown sex, who goes in as the father', [parents(person('@I1@', 'Ethelred'), null)], '', null, 'Ethelred staat al als vader in dit gezin; een tweede vader kan er niet bij'],
    ['a mother where only another family has one', [parents(null, mother, false), parents(null, null)], 'F', null, ''],
    ['a parent of a person without parents', [], 'F', null, ''],
  ] as const)('refuses %s only where the role is held', (_name, families, sex, xref, refusal) => {
    expect(parentRefusal(families, sex, xref, t)).toBe(refusal);
  });
  it('offers each own family of the person once', () => {
    const family = (fam: string) => ({ fam, spouse: null, children: [] }) as unknown as SpouseFamily;
    expect(childFamilies([family('@F1@'), family('@F2@'), family('@F1@')]).map((f) => f.fam)).toEqual(['@F1@', '@F2@']);
  });
});

describe('changedResidences', () => {
  const record = [
    { phase: 'youth', place: 'Brugge', date: '1900' },
    { phase: 'adult', place: '', date: '' },
    { phase: 'senior', place: 'Gent', date: '' },
  ];
  it('sends only the phases whose place or date differ, with the draft values', () => {
    const drafts = {
      youth: { place: 'Brugge', date: '1900' },
      adult: { place: 'Ieper', date: '' },
      senior: { place: 'Gent', date: 'ABT 1950' },
    };
    expect(changedResidences(record, drafts)).toEqual([
      { phase: 'adult', place: 'Ieper', date: '' },
      { phase: 'senior', place: 'Gent', date: 'ABT 1950' },
    ]);
  });
  it('sends a cleared residence, and nothing for a phase without a draft', () => {
    expect(changedResidences(record, { youth: { place: '', date: '' } })).toEqual([
      { phase: 'youth', place: '', date: '' },
    ]);
  });
  it('copies the values, so a later change of the draft does not change what is sent', () => {
    const drafts = { adult: { place: 'Ieper', date: '' } };
    const sent = changedResidences(record, drafts);
    drafts.adult.place = 'Kortrijk';
    expect(sent[0].place).toBe('Ieper');
  });
});

describe('changedNotes', () => {
  const notes = [
    { index: 0, text: 'Gedoopt in Gent.' },
    { index: 1, text: 'Zie het parochieregister.' },
  ];
  it('sends the typed notes that differ, the highest index first', () => {
    expect(changedNotes(notes, { 0: '', 1: 'Zie het parochieregister van Gent.', 2: 'Nieuw.' })).toEqual([
      { index: 2, text: 'Nieuw.' },
      { index: 1, text: 'Zie het parochieregister van Gent.' },
      { index: 0, text: '' },
    ]);
  });
  it('passes over a draft typed back to the note and a new note left empty', () => {
    expect(changedNotes(notes, { 0: 'Gedoopt in Gent.', 2: '' })).toEqual([]);
  });
});

describe('deleteFamilyQuestion', () => {
  it.each([
    ['Anna Peeters', 0, 'Huwelijk/gezin met Anna Peeters verwijderen?'],
    [null, 0, 'Huwelijk/gezin zonder partner verwijderen?'],
    ['Anna Peeters', 1, 'Huwelijk/gezin met Anna Peeters verwijderen? Het kind blijft bestaan maar wordt van dit gezin ontkoppeld.'],
    [null, 3, 'Huwelijk/gezin zonder partner verwijderen? De 3 kinderen blijven bestaan maar worden van dit gezin ontkoppeld.'],
  ])('partner %j with %i children asks %j', (partner, children, question) => {
    expect(deleteFamilyQuestion(partner, children, t)).toBe(question);
  });
});

describe('formChanged', () => {
  const event = (tag: string, date = '', place = '') => ({ tag, label: tag, date, year: null, place });
  const record: PersonForm = {
    given: 'Jan',
    surname: 'Peeters',
    nick: '',
    sex: 'M',
    events: [event('BIRT', '1 JAN 1900', 'Brugge'), event('BAPM'), event('DEAT'), event('BURI')],
  };
  const copy = (): PersonForm => ({ ...record, events: record.events.map((e) => ({ ...e })) });

  it('is false for the form as filled, so looking at a person sends nothing', () => {
    expect(formChanged(copy(), record)).toBe(false);
  });
  it.each<[string, (f: PersonForm) => void]>([
    ['given name', (f) => (f.given = 'Johan')],
    ['surname', (f) => (f.surname = 'Peters')],
    ['nickname', (f) => (f.nick = 'Sooi')],
    ['sex', (f) => (f.sex = 'U')],
    ['a date', (f) => (f.events[0].date = '2 JAN 1900')],
    ['a place', (f) => (f.events[3].place = 'Gent')],
    ['a date cleared', (f) => (f.events[0].date = '')],
  ])('is true after changing the %s', (_, change) => {
    const form = copy();
    change(form);
    expect(formChanged(form, record)).toBe(true);
  });
});

describe('photos of the person', () => {
  const medium = (path: string, extra: Partial<MediaItem> = {}): MediaItem => ({
    xref: `@${path}@`,
    file: path,
    path: `/t/${path}`,
    exists: true,
    title: '',
    kind: 'PORTRAIT',
    form: 'JPEG',
    primary: false,
    original: null,
    phase: '',
    image: true,
    ...extra,
  });

  it.each([
    ['the main image', [medium('a.jpg'), medium('b.jpg', { primary: true })], '/t/b.jpg'],
    ['a document marked main gives way to the first image', [medium('c.pdf', { primary: true, image: false }), medium('a.jpg')], '/t/a.jpg'],
    ['no image at all', [medium('c.pdf', { image: false })], null],
  ])('the head shows %s', (_name, media, expected) => {
    expect(headPhoto(media)).toBe(expected);
  });

  it.each([
    [medium('a.jpg'), true],
    [medium('a.jpg', { kind: '' }), true],
    [medium('a.jpg', { kind: 'GRAVESTONE' }), false],
    [medium('a.pdf', { kind: '', image: false }), false],
  ])('%j takes a life phase: %s', (m, expected) => {
    expect(takesPhase(m)).toBe(expected);
  });

  const photo = (date: string, from: number | null, to: number | null, tags: number) =>
    ({ date, estimate: { from, to, conflict: false }, tags: Array(tags).fill({}) }) as unknown as FamilyPhotoInfo;

  it.each([
    [photo('1952', 1921, 1990, 3), '1952 · 3 pers.'],
    [photo('', 1921, null, 2), '± 1921–? · 2 pers.'],
    [photo('', null, 1990, 1), '1 pers.'],
  ])('a family-photo tile reads %#', (info, expected) => {
    expect(familyTileLine(info, t)).toBe(expected);
  });
});

describe('lifeDates', () => {
  const ev = (tag: string, date: string, year: number | null) => ({ tag, label: tag, date, year, place: '' });
  it('takes the years the core read, from the christening and burial when birth and death have no date', () => {
    const events = [ev('BIRT', '', null), ev('CHR', '@#DJULIAN@ 12 MAR 1638', 1638), ev('DEAT', 'ABT     975', 975), ev('BURI', '1000', 1000)];
    expect(lifeDates(events)).toEqual({ birth_year: 1638, death_year: 975 });
  });
  it('has no year for a date the core could not read', () => {
    expect(lifeDates([ev('BIRT', 'zomer', null), ev('CHR', '1700', 1700)])).toEqual({ birth_year: null, death_year: null });
  });
});
