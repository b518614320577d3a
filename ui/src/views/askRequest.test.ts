import { beforeAll, describe, expect, it } from 'vitest';
import { langStore } from '../lib/i18n.svelte';
import type { AskResult, MediaItem } from '../lib/types';
import { newAskSettings, type AskSettings } from './ask';
import { askNotes, buildAskRequest, chosenRecipient, kinPhotoPaths, kinSection, letterModel, madeOpening, subjectViews, type SubjectView } from './askRequest';
import { sheetLabels } from './letters';
import { relationshipLayout } from './treeLayout';
import { event, personDetail, personRow, relationship, treePerson } from './letters/letterFixtures';

const photo = (path: string): MediaItem => ({
  xref: '@O@', file: path, path, exists: true, title: '', kind: 'PORTRAIT', form: 'jpg', primary: true, original: null, phase: '', image: true,
});

// Pieter died long ago; Anna, his living daughter, is the one written to.
const pieter = personDetail({
  given: 'Pieter',
  surname: 'VERMEER',
  sex: 'M',
  events: [event('BIRT', '3 APR 1902', 'Brugge'), event('CHR'), event('DEAT', '1971'), event('BURI')],
  notes: [{ index: 0, text: 'earlier' }],
  media: [photo('/tree/pieter.jpg')],
});
const anna = personDetail({ given: 'Anna', surname: 'Vermeer', sex: 'F', events: [event('BIRT', '12 JUN 1990', 'Gent'), event('CHR'), event('DEAT'), event('BURI')] });
const annaAsReader = relationship(treePerson('Pieter', 'Vermeer', 'M'), null, [treePerson('Anna', 'Vermeer', 'F')], []);

function settings(fields: Partial<AskSettings> = {}): AskSettings {
  return Object.assign(newAskSettings(), { subject: pieter.xref, recipientName: ' Anna Vermeer ', ...fields });
}

function views(state: AskSettings, subjects = [pieter], lang = 'nl'): SubjectView[] {
  return subjectViews(subjects, state, { [pieter.xref]: annaAsReader }, lang, 'je');
}

function request(state: AskSettings, subjects = [pieter], uiLang = 'nl') {
  const v = views(state, subjects);
  const model = letterModel(state, v, { lang: 'nl', tone: 'je', kin: null, me: null, recipient: null });
  return buildAskRequest(state, model, v, { kin: null, kinText: null, thumbs: {}, uiLang, today: '2026-12-18' });
}

beforeAll(() => {
  langStore.lang = 'nl';
});

describe('persons asked about', () => {
  it('words the questions with the reader’s kinship word and suggests three for one person', () => {
    const [view] = views(settings({ recipient: anna.xref }));
    expect(view.rel).toBe('vader');
    expect(view.self).toBe(false);
    expect(view.questions.some((q) => q.text === 'de naam van de vader van je vader')).toBe(false);
    expect(view.picked).toHaveLength(3);
    expect(view.picked[0]).toContain('je vader');
  });

  it('asks the reader about himself without death questions, and two each for several persons', () => {
    const state = settings({ recipient: anna.xref, own: { [anna.xref]: 'wie je peter was' } });
    const [, self] = views(state, [pieter, anna]);
    expect(self.self).toBe(true);
    expect(self.rel).toBeNull();
    expect(self.questions.map((q) => q.id)).not.toContain('death');
    expect(self.picked).toHaveLength(3);
    expect(self.picked.at(-1)).toBe('wie je peter was');
  });

  it('a typed recipient gives no kinship word and no recipient sex', () => {
    const state = settings();
    const [view] = subjectViews([pieter], state, {}, 'nl', 'je');
    expect(view.rel).toBeNull();
    expect(letterModel(state, [view], { lang: 'nl', tone: 'je', kin: null, me: null, recipient: null }).recipientSex).toBe('');
  });
});

describe('the request', () => {
  it('names the folder by interface language and the files by date and recipient', () => {
    expect(request(settings())).toMatchObject({ folder: 'brieven', file_stem: '2026-12-18 Anna Vermeer', title: 'Pieter Vermeer (1902–1971)' });
    expect(request(settings({ recipientName: '  ' }), [pieter], 'en')).toMatchObject({ folder: 'letters', file_stem: '2026-12-18 Pieter Vermeer' });
  });

  it('holds one sheet per person with its portrait, facts and picked questions', () => {
    const req = request(settings({ photos: ['/elders/a.jpg'] }), [pieter, anna]);
    expect(req?.title).toBe('Vragen over onze familie');
    expect(req?.persons.map((p) => [p.title, p.portrait])).toEqual([
      ['Pieter Vermeer (1902–1971)', '/tree/pieter.jpg'],
      ['Anna Vermeer (1990)', null],
    ]);
    expect(req?.persons[0].facts[0]).toEqual({ label: 'Geboren', value: '3 april 1902 in Brugge' });
    expect(req?.photos).toEqual([{ path: '/elders/a.jpg', caption: 'Weet je wie er op deze foto staat, en waar en wanneer ze genomen werd?' }]);
    expect(req?.kin).toBeNull();
  });

  it.each([
    ['email', false, true],
    ['letter', true, false],
    ['other', false, false],
  ] as const)('mode %s sends a letter: %s, a mail: %s', (mode, letter, mail) => {
    const req = request(settings({ mode, email: ' anna@example.org ', text: 'Beste Anna,', subjectLine: 'Een vraagje' }));
    expect(req?.letter !== null).toBe(letter);
    expect(req?.mail !== null).toBe(mail);
    if (mail) expect(req?.mail).toEqual({ to_name: 'Anna Vermeer', to_email: 'anna@example.org', subject: 'Een vraagje', body: 'Beste Anna,' });
  });

  it('heads a paper letter with the trimmed lines of both addresses', () => {
    const req = request(
      settings({
        mode: 'letter',
        address: ' Kerkstraat 1 \r\n\r\n 8000 Brugge ',
        sender: { name: ' Lotte ', address: 'Molenweg 2\n9000 Gent', phone: '', email: '' },
      }),
    );
    expect(req?.letter?.sender).toEqual(['Lotte', 'Molenweg 2', '9000 Gent']);
    expect(req?.letter?.recipient).toEqual(['Anna Vermeer', 'Kerkstraat 1', '8000 Brugge']);
    expect(req?.letter?.date).toMatch(/^Gent, /);
  });

  it('has no request without a subject', () => {
    const state = settings();
    const model = letterModel(state, [], { lang: 'nl', tone: 'je', kin: null, me: null, recipient: null });
    expect(buildAskRequest(state, model, [], { kin: null, kinText: null, thumbs: {}, uiLang: 'nl' })).toBeNull();
  });
});

describe('after making', () => {
  it('notes what was asked on each person with questions, the photos on the first', () => {
    const state = settings({ own: { [anna.xref]: '' } });
    const v = views(state, [pieter, anna]).map((view, i) => (i === 1 ? { ...view, picked: [] } : view));
    const notes = askNotes(v, 2, 'nl', ' Anna Vermeer ', 'e-mail', '2026-12-18');
    expect(notes).toHaveLength(1);
    expect(notes[0].owner).toBe(pieter.xref);
    expect(notes[0].text).toMatch(/^2026-12-18: gevraagd aan Anna Vermeer \(e-mail\): .+; wie er op de foto's in de bijlage staan\.$/);
  });

  it('fills in a recipient from the tree with what is remembered of it', () => {
    const state = settings({ email: 'old@example.org', tone: 'je' });
    chosenRecipient(state, personRow('Fenneke', 'VAN DEN BERGHE', 'F'), null);
    expect(state).toMatchObject({ recipientName: 'Fenneke Van den Berghe', salutation: 'Fenneke', email: '', address: '', tone: 'je' });
    chosenRecipient(state, personRow('Fenneke', 'Berghe', 'F'), { email: 'f@example.org', address: 'Dorp 1', salutation: '', tone: 'u' });
    expect(state).toMatchObject({ salutation: 'Fenneke', email: 'f@example.org', address: 'Dorp 1', tone: 'u' });
  });

  it.each([
    ['email', { eml: '/l/x.eml' }, '/l/x.eml'],
    ['email', { eml: null }, null],
    ['letter', { eml: null }, '/l/x.pdf'],
    ['other', { eml: null }, null],
  ] as const)('mode %s with %j opens %s', (mode, made, opened) => {
    const result: AskResult = { folder: '/l', pdf: '/l/x.pdf', pages: 2, ...made };
    expect(madeOpening(mode, result)).toBe(opened);
  });
});

describe('the kinship drawing', () => {
  it('names the common couple and both lines, and draws them with their photos', () => {
    const grandpa = { ...treePerson('Jan', 'VISSER', 'M', '1900', '1980'), photo: '/p/jan.jpg' };
    const grandma = treePerson('Mia', 'Peeters', 'F', '1902');
    const kin = relationship(grandpa, grandma, [treePerson('Els', 'Visser', 'F', '1930'), treePerson('Lotte', 'Dewitte')], [treePerson('Tom', 'Visser', 'M')]);
    const labels = sheetLabels('nl', 'u');
    const section = kinSection(kin, 'Mijn grootouders …', labels, { '/p/jan.jpg': 'data:image/png;base64,AAAA' });
    expect(section?.top).toEqual({ name: 'Jan Visser & Mia Peeters', note: '1900–1980 · 1902' });
    expect(section?.left).toEqual([
      { name: 'Els Visser', note: '1930' },
      { name: 'Lotte Dewitte', note: 'ik' },
    ]);
    expect(section?.right).toEqual([{ name: 'Tom Visser', note: 'u' }]);
    expect(section?.caption).toBe('Mijn grootouders …');
    const layout = relationshipLayout(kin, { a: 'ik', b: 'u' });
    expect([section?.w, section?.h]).toEqual([layout.w, layout.h]);
    expect(section?.svg).toMatch(/^<svg /);
    expect(section?.svg).toContain('data:image/png;base64,AAAA');
    expect(section?.svg).toContain('>ik</text>');
  });

  it('labels the top box when the writer or the reader is the ancestor', () => {
    const labels = sheetLabels('en', 'je');
    const writerIsAncestor = relationship(treePerson('Jan', 'Visser'), null, [], [treePerson('Tom', 'Visser')]);
    expect(kinSection(writerIsAncestor, null, labels, {})?.svg).toContain('>me</text>');
    expect(kinSection(writerIsAncestor, null, labels, {})?.caption).toBe('');
    expect(kinSection(null, null, labels, {})).toBeNull();
  });

  it('names the Simplified Chinese faces first in a Chinese letter only', () => {
    const kin = relationship(treePerson('明', '王'), null, [treePerson('骨', '王')], []);
    expect(kinSection(kin, null, sheetLabels('zh', 'je'), {}, 'zh')?.svg).toContain(
      'font-family="Microsoft YaHei, Noto Sans CJK SC, Segoe UI, Libertinus Serif, sans-serif"',
    );
    expect(kinSection(kin, null, sheetLabels('de', 'je'), {}, 'de')?.svg).toContain('font-family="Segoe UI, Libertinus Serif, sans-serif"');
  });

  it('fetches each photo of the drawing once', () => {
    const a = { ...treePerson('Jan', 'Visser'), photo: '/p/jan.jpg' };
    const b = { ...treePerson('Mia', 'Visser'), photo: '/p/jan.jpg' };
    const c = { ...treePerson('Els', 'Visser'), photo: '/p/els.jpg' };
    expect(kinPhotoPaths(relationship(a, null, [b], [c, treePerson('Tom', 'Visser')]))).toEqual(['/p/jan.jpg', '/p/els.jpg']);
    expect(kinPhotoPaths(null)).toEqual([]);
  });
});
