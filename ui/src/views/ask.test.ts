import { describe, expect, it } from 'vitest';
import type { MediaItem, PersonDetail, PersonRow, TreeNode, TreePerson, TreeView } from '../lib/types';
import {
  CONTACTS_KEY,
  addable,
  ancestorsNamed,
  canGoTo,
  chosenCount,
  contactFor,
  kinGroups,
  loadSender,
  madeForMode,
  meFor,
  newAskSettings,
  offeredPhotos,
  otherPhotos,
  parseAskHint,
  pickedTexts,
  portraitOf,
  resetFor,
  saveContact,
  saveSender,
  setMe,
  stepEnabled,
  subjectDetails,
  toggleTick,
  togglePhoto,
  tooMany,
  type AskStorage,
} from './ask';
import type { Question } from './letters';

class MemoryStorage implements AskStorage {
  items = new Map<string, string>();
  getItem(key: string) {
    return this.items.get(key) ?? null;
  }
  setItem(key: string, value: string) {
    this.items.set(key, value);
  }
}

const broken: AskStorage = {
  getItem: () => {
    throw new Error('denied');
  },
  setItem: () => {
    throw new Error('denied');
  },
};

const row = (xref: string): PersonRow => ({ xref, given: xref, surname: '', sex: '', birth: '', death: '', birth_year: null, death_year: null, photo: null });
const treePerson = (xref: string): TreePerson => ({ xref, given: '', surname: '', sex: '', birth: '', death: '', photo: null, phase_photos: {} });
const node = (xref: string, children: TreeNode[] = []): TreeNode => ({
  person: treePerson(xref),
  families: children.length ? [{ fam: `@F${xref}@`, spouse: null, marriage: '', children }] : [],
});
const media = (path: string, extra: Partial<MediaItem> = {}): MediaItem => ({
  xref: '@O@', file: path, path, exists: true, title: '', kind: '', form: 'jpg', primary: false, original: null, phase: '', image: true, ...extra,
});
const detail = (xref: string, extra: Partial<PersonDetail> = {}): PersonDetail => ({
  xref, given: '', surname: '', nick: '', sex: '', events: [], notes: [], media: [], parents: [], families: [], residences: [], raw: '', ...extra,
});

describe('stored settings', () => {
  it('lays a stored sender over the empty one and survives bad storage', () => {
    const store = new MemoryStorage();
    store.setItem('virelda.sender', JSON.stringify({ name: 'Odalie', phone: 12 }));
    expect(loadSender(store)).toEqual({ name: 'Odalie', address: '', phone: '', email: '' });
    store.setItem('virelda.sender', '{not json');
    expect(loadSender(store).name).toBe('');
    expect(loadSender(broken).name).toBe('');
    const state = newAskSettings();
    state.sender.name = 'Fenneke';
    saveSender(state, broken);
    saveSender(state, store);
    expect(loadSender(store).name).toBe('Fenneke');
  });

  it('keeps the own person per tree file', () => {
    const store = new MemoryStorage();
    const state = newAskSettings();
    setMe(state, '/a/tree.ged', '@I1@', store);
    setMe(state, '/b/tree.ged', '@I7@', store);
    expect(meFor('/a/tree.ged', store)).toBe('@I1@');
    expect(meFor('/b/tree.ged', store)).toBe('@I7@');
    expect(meFor(null, store)).toBeNull();
    setMe(state, '/a/tree.ged', null, store);
    expect(state.me).toBeNull();
    expect(meFor('/a/tree.ged', store)).toBeNull();
    // An unsaved tree sets the person for this run only.
    setMe(state, null, '@I3@', store);
    expect(state.me).toBe('@I3@');
    expect(JSON.parse(store.getItem('virelda.me') ?? '{}')).toEqual({ '/b/tree.ged': '@I7@' });
  });

  it('never fills in the contact of the same xref in another tree', () => {
    const store = new MemoryStorage();
    const state = newAskSettings();
    Object.assign(state, { recipient: '@I12@', email: 'fenneke@example.org', address: 'Kerkstraat 1', salutation: 'tante Fenneke', tone: 'u' });
    saveContact(state, '/a/tree.ged', store);
    expect(contactFor('/a/tree.ged', '@I12@', store)).toEqual({
      email: 'fenneke@example.org', address: 'Kerkstraat 1', salutation: 'tante Fenneke', tone: 'u',
    });
    expect(contactFor('/b/tree.ged', '@I12@', store)).toBeNull();
    expect(contactFor(null, '@I12@', store)).toBeNull();
    // A contact stored under the xref alone belongs to no known tree.
    store.setItem(CONTACTS_KEY, JSON.stringify({ '@I12@': { email: 'stranger@example.org' } }));
    expect(contactFor('/b/tree.ged', '@I12@', store)).toBeNull();
  });

  it('stores a contact only for a recipient from a saved tree', () => {
    const store = new MemoryStorage();
    const state = newAskSettings();
    state.email = 'typed@example.org';
    saveContact(state, '/a/tree.ged', store);
    state.recipient = '@I2@';
    saveContact(state, null, store);
    expect(store.getItem(CONTACTS_KEY)).toBeNull();
    saveContact(state, '/a/tree.ged', broken);
  });
});

describe('settings per subject', () => {
  it('a new subject drops its choices but keeps the step, recipient, mode and sender', () => {
    const state = newAskSettings();
    resetFor(state, '@I1@');
    Object.assign(state, {
      step: 4, recipient: '@I2@', mode: 'letter', extra: ['@I3@'], chosen: { '@I1@|birth': false }, own: { '@I1@': 'x' },
      photos: ['/p.jpg'], result: { folder: 'f', pdf: 'p', eml: null, pages: 1 }, edited: true,
    });
    resetFor(state, '@I1@');
    expect(state.extra).toEqual(['@I3@']);
    resetFor(state, '@I5@');
    expect(state).toMatchObject({ subject: '@I5@', step: 4, recipient: '@I2@', mode: 'letter', extra: [], chosen: {}, own: {}, photos: [], result: null, edited: false });
  });
});

describe('start-up hint', () => {
  it.each([
    ['', {}],
    ['me=@I1@;to=@I2@;mode=letter', { me: '@I1@', to: '@I2@', mode: 'letter' }],
    ['extra=@I3@,@I4@;step=3', { extra: ['@I3@', '@I4@'], step: 3 }],
    ['name=Odalie=Vanbrugge;tone=u;lang=fr', { name: 'Odalie', tone: 'u', lang: 'fr' }],
    ['me=;unknown=1;to', {}],
    ['step=9', { step: 9 }],
  ])('%j', (text, hint) => {
    expect(parseAskHint(text)).toEqual(hint);
  });
});

describe('steps', () => {
  const facts = { subjectLoaded: true, recipientName: '  ', chosenCount: 2 };
  it('reaches back always and one step ahead past a complete step', () => {
    expect(stepEnabled(2, 1, facts)).toBe(true);
    expect(stepEnabled(3, 1, facts)).toBe(false);
    expect(stepEnabled(3, 2, facts)).toBe(false);
    expect(stepEnabled(1, 2, facts)).toBe(true);
    expect(stepEnabled(4, 3, facts)).toBe(true);
    expect(stepEnabled(2, 1, { ...facts, subjectLoaded: false })).toBe(false);
  });
  it.each([
    [2, 1, true],
    [3, 2, false],
    [1, 3, true],
    [0, 1, false],
    [6, 5, false],
    [5, 3, true],
  ])('going to %i from %i: %s', (target, current, allowed) => {
    expect(canGoTo(target, current, facts)).toBe(allowed);
  });
});

describe('relatives to add', () => {
  const tree: TreeView = {
    root: treePerson('@S@'),
    ancestors: [2, 3, 4, 5, 7, 8].map((k) => ({ kekule: k, person: treePerson(`@A${k}@`), marriage: '' })),
    descendants: node('@S@', [node('@C1@', [node('@G1@'), node('@G2@')]), node('@C2@')]),
  };
  const subject = detail('@S@', {
    parents: [{ fam: '@F1@', father: row('@A2@'), mother: row('@A3@'), siblings: [row('@B1@'), row('@S@')], birth: true }],
    families: [{ fam: '@F2@', spouse: null, marriage: { date: '', place: '' }, divorce: { date: '', place: '' }, children: [row('@C1@'), row('@C2@')] }],
  });

  it('finds each group from the tree and the detail', () => {
    expect(kinGroups(tree, subject)).toEqual({
      parents: ['@A2@', '@A3@'],
      grandparents: ['@A4@', '@A5@', '@A7@'],
      siblings: ['@B1@', '@S@'],
      children: ['@C1@', '@C2@'],
      grandchildren: ['@G1@', '@G2@'],
    });
  });

  // Kekule 2 to 15, each with a name, less those left out or renamed.
  const pedigree = (missing: readonly number[], renamed: Record<number, string> = {}) =>
    Array.from({ length: 14 }, (_, i) => i + 2)
      .filter((k) => !missing.includes(k))
      .map((k) => ({ kekule: k, person: { ...treePerson(`@A${k}@`), given: renamed[k] ?? `A${k}` }, marriage: '' }));

  it.each([
    ['all twelve named', pedigree([]), true],
    ['a great-grandparent missing', pedigree([15]), false],
    ['a grandparent missing', pedigree([6]), false],
    ['a great-grandparent without a name', pedigree([], { 9: ' ' }), false],
    ['only parents and grandparents', pedigree([8, 9, 10, 11, 12, 13, 14, 15]), false],
  ])('grandparents and great-grandparents known: %s', (_name, ancestors, named) => {
    expect(ancestorsNamed({ ...tree, ancestors })).toBe(named);
  });

  it('takes the siblings of the birth family, as the tree takes its parents', () => {
    const adopted = detail('@S@', {
      parents: [
        { fam: '@F0@', father: row('@P1@'), mother: null, siblings: [row('@X1@')], birth: false },
        { fam: '@F1@', father: row('@A2@'), mother: row('@A3@'), siblings: [row('@B1@')], birth: true },
      ],
    });
    expect(kinGroups(tree, adopted).siblings).toEqual(['@B1@']);
  });

  it('offers only persons neither the subject nor added, each once', () => {
    expect(addable(['@B1@', '@S@', '@B2@', '@B1@', '@B3@'], '@S@', ['@B3@'])).toEqual(['@B1@', '@B2@']);
  });

  it('lists the subject, then the extra persons whose detail loaded', () => {
    const s = detail('@S@');
    const b = detail('@B@');
    expect(subjectDetails(s, ['@A@', '@B@'], { '@B@': b }).map((d) => d.xref)).toEqual(['@S@', '@B@']);
    expect(subjectDetails(null, ['@B@'], { '@B@': b })).toEqual([]);
  });
});

describe('questions and photos', () => {
  const questions: Question[] = [
    { id: 'photo', text: 'a photo', suggested: true },
    { id: 'birth', text: 'the birth', suggested: true },
    { id: 'stories', text: 'stories', suggested: false },
  ];

  it('picks the ticks by question id, in question order, then the own lines', () => {
    const state = newAskSettings();
    toggleTick(state, '@S@', questions[2]);
    toggleTick(state, '@S@', questions[0]);
    expect(pickedTexts(state.chosen, '@S@', questions, ' where they lived \n\n  ')).toEqual(['the birth', 'stories', 'where they lived']);
    // Reworded questions keep their ticks; another subject has its own.
    const reworded = questions.map((q) => ({ ...q, text: q.text.toUpperCase() }));
    expect(pickedTexts(state.chosen, '@S@', reworded, undefined)).toEqual(['THE BIRTH', 'STORIES']);
    expect(pickedTexts(state.chosen, '@T@', questions, '')).toEqual(['a photo', 'the birth']);
    toggleTick(state, '@S@', questions[2]);
    expect(state.chosen['@S@|stories']).toBe(false);
  });

  it.each([
    [[3], 0, 3, false],
    [[3], 1, 4, true],
    [[2, 2, 2], 0, 6, false],
    [[2, 2, 2], 2, 7, true],
    [[0], 0, 0, false],
  ])('counts %j with %i photos as %i, too many: %s', (sizes, photos, count, warn) => {
    const picked = sizes.map((n) => Array.from({ length: n }, () => 'q'));
    expect(chosenCount(picked, photos)).toBe(count);
    expect(tooMany(count, sizes.length)).toBe(warn);
  });

  it('offers each existing image once, and keeps the others apart', () => {
    const a = detail('@A@', { media: [media('/p1.jpg'), media('/gone.jpg', { exists: false }), media('/doc.pdf', { image: false })] });
    const b = detail('@B@', { media: [media('/p1.jpg', { title: 'again' }), media('/p2.jpg')] });
    const offered = offeredPhotos([a, b]);
    expect(offered.map((m) => [m.path, m.title])).toEqual([['/p1.jpg', ''], ['/p2.jpg', '']]);
    const state = newAskSettings();
    togglePhoto(state, '/p2.jpg');
    togglePhoto(state, '/elsewhere.png');
    togglePhoto(state, '/p1.jpg');
    togglePhoto(state, '/p2.jpg');
    expect(state.photos).toEqual(['/elsewhere.png', '/p1.jpg']);
    expect(otherPhotos(state.photos, offered)).toEqual(['/elsewhere.png']);
  });

  it.each([
    [[media('/a.jpg', { kind: 'PORTRAIT' }), media('/b.jpg', { primary: true })], '/b.jpg'],
    [[media('/a.jpg', { primary: true, exists: false }), media('/b.jpg'), media('/c.jpg', { kind: 'PORTRAIT' })], '/c.jpg'],
    [[media('/a.jpg'), media('/d.pdf', { kind: 'PORTRAIT', image: false })], null],
  ])('portrait of %j is %s', (items, path) => {
    expect(portraitOf(detail('@X@', { media: items }))).toBe(path);
  });
});

describe('what was made', () => {
  const made = { folder: '/t/brieven', pdf: '/t/brieven/a.pdf', eml: null, pages: 2 };
  it.each([
    ['letter', 'letter', true],
    ['letter', 'email', false],
    ['email', 'other', false],
    ['other', 'other', true],
  ] as const)('made as %s, shown as done for %s: %s', (madeAs, now, shown) => {
    const state = { result: { ...made, mode: madeAs }, mode: now };
    expect(madeForMode(state) !== null).toBe(shown);
  });

  it('is nothing before anything was made', () => {
    expect(madeForMode({ result: null, mode: 'email' })).toBeNull();
  });
});
