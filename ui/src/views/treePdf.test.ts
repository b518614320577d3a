import { describe, expect, it } from 'vitest';
import { langStore } from '../lib/i18n.svelte';
import { relationship, treePerson } from './letters/letterFixtures';
import { pdfFileName, relationshipHeading } from './treePdf';

describe('pdfFileName', () => {
  it.each([
    ['Boom', 'VERMEER Anna', 'Boom VERMEER Anna.pdf'],
    ['Verwantschap', 'VERMEER Anna — DEWITTE Lotte', 'Verwantschap VERMEER Anna — DEWITTE Lotte.pdf'],
    ['Relationship', 'A/B:C*D?E"F<G>H|I', 'Relationship A-B-C-D-E-F-G-H-I.pdf'],
    // A name suffix's full stop is not doubled before the extension.
    ['Relationship', 'KENNEDY Robert Francis — KENNEDY Joseph Patrick Jr.', 'Relationship KENNEDY Robert Francis — KENNEDY Joseph Patrick Jr.pdf'],
    ['Boom', 'SMIT Jan Sr. . ', 'Boom SMIT Jan Sr.pdf'],
  ])('%s of %s', (kind, subject, name) => {
    expect(pdfFileName(kind, subject)).toBe(name);
  });
});

describe('relationshipHeading', () => {
  const anna = treePerson('Anna', 'Vermeer', 'F');
  const lotte = treePerson('Lotte', 'Dewitte', 'F');
  const kin = relationship(treePerson('Jan', 'Vermeer', 'M'), null, [treePerson('Piet', 'Vermeer'), anna], [treePerson('Els', 'Vermeer'), lotte]);

  it.each([
    ['nl', 'Verwantschap VERMEER Anna — DEWITTE Lotte', 'VERMEER Anna en DEWITTE Lotte: volle neven of nichten (4e graad).'],
    ['en', 'Relationship VERMEER Anna — DEWITTE Lotte', 'VERMEER Anna and DEWITTE Lotte: first cousins (degree 4).'],
  ] as const)('says in %s what the screen says', (lang, title, caption) => {
    langStore.lang = lang;
    expect(relationshipHeading(kin, lang)).toEqual({ title, caption });
  });

  it('adds the other common ancestors at the same distance', () => {
    langStore.lang = 'nl';
    expect(relationshipHeading({ ...kin, others: 2 }, 'nl').caption).toBe(
      'VERMEER Anna en DEWITTE Lotte: volle neven of nichten (4e graad). ' +
        'Er zijn nog 2 andere gemeenschappelijke voorouders op dezelfde afstand (kwartierverlies).',
    );
  });
});
