import { describe, expect, it } from 'vitest';
import { event, personDetail, personRow, THIS_YEAR } from './letterFixtures';
import { bulletList, factList, letterDateLine, photoLine, photoQuestion, replyContact, sheetLabels, sheetSubtitle } from './sheet';

const now = new Date(2026, 2, 3);

describe('facts on the sheet', () => {
  it('lists what the tree knows, in order, with empty values for what it does not', () => {
    const d = personDetail({
      given: 'Jan',
      surname: 'PEETERS',
      events: [event('BIRT', 'ABT 1890', '2000 Antwerpen, Antwerpen'), event('CHR', '', 'Berchem'), event('DEAT', '12 MAR 1950'), event('BURI')],
      raw: '1 OCCU smid',
      parents: [{ fam: '@F0@', father: personRow('Karel', 'PEETERS'), mother: null, siblings: [], birth: true }],
      families: [
        {
          fam: '@F1@',
          spouse: personRow('Maria', 'Claes'),
          marriage: { date: '1915', place: 'Gent' },
          divorce: { date: '', place: '' },
          children: [personRow('Rosa Maria', 'Peeters', 'F', '1916', '2001'), personRow('Jef', 'Peeters')],
        },
        { fam: '@F2@', spouse: null, marriage: { date: '', place: '' }, divorce: { date: '', place: '' }, children: [] },
      ],
    });
    expect(factList(d, 'nl')).toEqual([
      { label: 'Geboren', value: 'omstreeks 1890 in Antwerpen' },
      { label: 'Gedoopt', value: 'Berchem' },
      { label: 'Overleden', value: '12 maart 1950' },
      { label: 'Begraven', value: '' },
      { label: 'Beroep', value: 'smid' },
      { label: 'Ouders', value: 'Karel Peeters en ?' },
      { label: 'Getrouwd met', value: 'Maria Claes, 1915 in Gent' },
      { label: 'Kinderen', value: 'Rosa (1916–2001), Jef' },
      { label: 'Getrouwd met', value: '?' },
    ]);
  });

  it('names the birth parents of a child listed first with its adoptive family', () => {
    const d = personDetail({
      given: 'Jan',
      surname: 'PEETERS',
      parents: [
        { fam: '@F1@', father: personRow('Adam', 'Adams'), mother: personRow('Eva', 'Adams'), siblings: [], birth: false },
        { fam: '@F2@', father: personRow('Karel', 'PEETERS'), mother: null, siblings: [], birth: true },
      ],
    });
    expect(factList(d, 'nl').find((fact) => fact.label === 'Ouders')?.value).toBe('Karel Peeters en ?');
  });

  it('leaves out baptism and death of a young person without them, and keeps birth and parents', () => {
    const d = personDetail({ given: 'An', surname: 'Smet', events: [event('BIRT', String(THIS_YEAR - 30))] });
    expect(factList(d, 'de')).toEqual([
      { label: 'Geburt', value: String(THIS_YEAR - 30) },
      { label: 'Eltern', value: '' },
    ]);
  });
});

describe('sheet headings and footer', () => {
  it('takes its labels from the language by tone', () => {
    expect(sheetLabels('nl', 'u')).toMatchObject({ answer: expect.stringMatching(/^U mag/), you: 'u', titleMany: 'Vragen over onze familie' });
    expect(sheetLabels('pt', 'u').you).toBe('você');
    expect(photoQuestion('fr', 'u')).toMatch(/^Savez-vous/);
  });

  it.each([
    ['nl', ' An ', 'Piet', 'Voor An · van Piet · 3 maart 2026'],
    ['en', '', 'Piet', 'from Piet · 3 March 2026'],
    ['zh', 'An', ' ', '致An · 2026年3月3日'],
  ])('%s subtitle for %j from %j: %s', (lang, recipient, sender, expected) => {
    expect(sheetSubtitle(lang, recipient, sender, now)).toBe(expected);
  });

  it.each([
    [{ name: ' Piet ', address: ' Kerkstraat 1 \n\n 2000 Antwerpen ', phone: '0470', email: 'p@x.be' }, 'Antwoorden kan naar: Piet · 0470 · p@x.be · Kerkstraat 1, 2000 Antwerpen'],
    [{ name: '', address: '', phone: '', email: 'p@x.be' }, 'Antwoorden kan naar: p@x.be'],
    [{ name: ' ', address: '\n', phone: '', email: '' }, ''],
  ])('reply contact %#', (sender, expected) => {
    expect(replyContact('nl', sender)).toBe(expected);
  });

  it.each([
    ['Kerkstraat 1\n2000 Antwerpen', 'Antwerpen, 3 maart 2026'],
    ['Rue Haute 5\nB-1000 Brussel, België\n', 'Brussel, 3 maart 2026'],
    ['NL-1234 Amsterdam', 'Amsterdam, 3 maart 2026'],
    ['Dorp\n12345', '3 maart 2026'],
    ['', '3 maart 2026'],
    // The town's line, not a country below it.
    ['Buckingham Palace\nLondon SW1A 1AA\nUnited Kingdom', 'London, 3 maart 2026'],
    ['10 Park Avenue\nNew York, NY 10022\nUSA', 'New York, 3 maart 2026'],
    ['Kerkstraat 1\n2000 Antwerpen\nBelgië', 'Antwerpen, 3 maart 2026'],
    ['Dorpsstraat 3\nOosterend', 'Oosterend, 3 maart 2026'],
  ])('date line for %j: %s', (address, expected) => {
    expect(letterDateLine('nl', address, now)).toBe(expected);
  });

  it('words the photo line by count and lists bullets', () => {
    expect([photoLine('nl', 1), photoLine('nl', 3)]).toEqual(['wie er op de foto in de bijlage staat', "wie er op de foto's in de bijlage staan"]);
    expect(bulletList(['a', 'b'])).toBe('- a\n- b');
    expect(bulletList([])).toBe('');
  });
});
