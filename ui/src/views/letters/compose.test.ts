import { describe, expect, it } from 'vitest';
import { composeLetter, composeSubject, greetingName, type LetterModel, type LetterSubject } from './compose';
import { event, personDetail, personRow, relationship, THIS_YEAR, treePerson } from './letterFixtures';

const grandfather = personDetail({ given: 'Jozef', surname: 'PEETERS', sex: 'M', events: [event('BIRT', '1880'), event('DEAT', '1950')] });
const aunt = personDetail({ given: 'Rosa', surname: 'Peeters', sex: 'F', events: [event('BIRT', String(THIS_YEAR - 90))] });
const reader = personDetail({ given: 'An', surname: 'Wouters', sex: 'F' });

const jozef = treePerson('Jozef', 'PEETERS', 'M', '1880', '1950');
const maria = treePerson('Maria', 'Claes', 'F', '1885', '1960');
const cousins = relationship(jozef, maria, [treePerson('Karel', 'Peeters', 'M', '1910', '1990'), treePerson('Piet', 'Peeters', 'M')], [
  treePerson('Rosa', 'Peeters', 'F', String(THIS_YEAR - 90)),
  treePerson('An', 'Wouters', 'F'),
]);

function subject(d: LetterSubject['d'], questions: string[], rel: string | null = null, self = false): LetterSubject {
  return { d, rel, self, questions };
}

function model(fields: Partial<LetterModel>): LetterModel {
  return {
    lang: 'nl',
    tone: 'je',
    mode: 'email',
    subjects: [subject(grandfather, ['de geboorteplaats van je grootvader'], 'grootvader')],
    kinMe: null,
    me: personRow('Piet', 'PEETERS', 'M'),
    recipientSex: 'F',
    sender: { name: '', address: '', phone: '', email: '' },
    recipientName: 'An Wouters',
    salutation: '',
    photos: 0,
    ...fields,
  };
}

describe('Dutch and English letters', () => {
  it('writes a Dutch e-mail about one person, with the kinship paragraph and a phone number', () => {
    const text = composeLetter(
      model({ kinMe: cousins, sender: { name: ' Piet Peeters ', address: '', phone: ' 0470 12 34 56 ', email: 'piet@example.org' }, photos: 1 }),
    );
    expect(text).toBe(
      [
        'Beste An,',
        '',
        'Zo zijn we familie: Jozef Peeters en Maria Claes waren mijn grootouders en jouw grootouders. Hun zoon Karel Peeters was mijn vader. Hun dochter Rosa Peeters is jouw moeder.',
        '',
        'Ik ben Piet Peeters.',
        '',
        'Ik ben bezig met de stamboom van onze familie, en ik zoek nog wat gegevens over je grootvader, Jozef Peeters (1880–1950). Misschien kan jij me daarbij helpen? Ik zoek vooral:',
        '',
        '- de geboorteplaats van je grootvader',
        '- wie er op de foto in de bijlage staat',
        '',
        'In de bijlage stuur ik een blad mee met wat ik al weet. Weet je maar een deel, of ben je niet zeker? Dat is helemaal niet erg: alles helpt. Een foto van een oude foto of een document, gewoon met je gsm genomen, is ook perfect.',
        '',
        'Je mag gewoon antwoorden op deze e-mail, of me bellen op 0470 12 34 56.',
        '',
        'Alvast hartelijk bedankt!',
        '',
        'Hartelijke groeten,',
        'Piet',
      ].join('\n'),
    );
  });

  it('writes a polite Dutch paper letter about the reader herself', () => {
    const text = composeLetter(
      model({
        tone: 'u',
        mode: 'letter',
        subjects: [subject(reader, ['uw geboorteplaats'], null, true)],
        salutation: 'Mevrouw Wouters',
        sender: { name: '', address: 'Kerkstraat 1\n9000 Gent', phone: '', email: 'piet@example.org' },
      }),
    ).split('\n');
    expect(text[0]).toBe('Beste Mevrouw Wouters,');
    expect(text[2]).toBe('Ik ben Piet Peeters.');
    expect(text[4]).toContain('gegevens over uzelf en uw gezin. Misschien kunt u me daarbij helpen?');
    expect(text[8]).toMatch(/^Ik stuur een blad mee met wat ik al weet\. U mag daar gewoon op schrijven\. Weet u maar een deel, of bent u niet zeker\?/);
    expect(text[10]).toBe('U mag het blad terugsturen naar het adres hierboven, of mailen naar piet@example.org.');
    expect(text.slice(-2)).toEqual(['Met vriendelijke groeten,', 'Piet']);
  });

  it('writes an English letter about several persons, each under a heading, with the photos last', () => {
    const text = composeLetter(
      model({
        lang: 'en',
        mode: 'other',
        subjects: [
          subject(grandfather, ['the place of birth of your grandfather'], 'grandfather'),
          subject(reader, [], null, true),
          subject(aunt, ['a photo of Rosa']),
        ],
        sender: { name: '', address: '', phone: '0470', email: 'piet@example.org' },
        photos: 2,
      }),
    );
    expect(text).toBe(
      [
        'Dear An,',
        '',
        'My name is Piet Peeters.',
        '',
        'I am working on our family tree, and I am looking for some information about a few family members. Perhaps you could help me? I am mainly looking for:',
        '',
        'Your grandfather Jozef Peeters (1880–1950):',
        '- the place of birth of your grandfather',
        '',
        `Rosa Peeters (${THIS_YEAR - 90}):`,
        '- a photo of Rosa',
        '',
        '- who is in the photos in the attachment',
        '',
        'I have attached a page with what I already know. If you only know part of it, or you are not sure, that is perfectly fine: everything helps. A photo of an old photograph or document, simply taken with your phone, is perfect too.',
        '',
        'You can simply reply to this message, or call me on 0470, or e-mail me at piet@example.org.',
        '',
        'Many thanks in advance!',
        '',
        'Kind regards,',
        'Piet',
      ].join('\n'),
    );
  });

  it('heads the reader as "About you" and leaves out the introduction and the closing without a writer', () => {
    const text = composeLetter(
      model({ lang: 'en', me: null, subjects: [subject(reader, ['your occupation'], null, true), subject(aunt, ['x'], 'aunt')] }),
    ).split('\n');
    expect(text.slice(0, 3)).toEqual(['Dear An,', '', 'I am working on our family tree, and I am looking for some information about a few family members. Perhaps you could help me? I am mainly looking for:']);
    expect(text).toContain('About you:');
    expect(text).toContain(`Your aunt Rosa Peeters (${THIS_YEAR - 90}):`);
    expect(text.at(-1)).toBe('Many thanks in advance!');
  });

  // A paper letter without the sender's address does not ask for the page
  // back "to the address above": it offers the other ways to answer, or asks
  // nothing; without a name to sign with it ends without "Kind regards,".
  it.each([
    ['en', { name: '', address: '', phone: '', email: '' }, null, 'Many thanks in advance!'],
    ['en', { name: '', address: '', phone: '0470', email: 'piet@example.org' }, 'You can simply reply to this message, or call me on 0470, or e-mail me at piet@example.org.', 'Many thanks in advance!'],
    ['en', { name: 'Piet', address: ' \n ', phone: '', email: '' }, null, 'Piet'],
    ['en', { name: 'Piet', address: 'Kerkstraat 1', phone: '', email: '' }, 'You can send the page back to the address above.', 'Piet'],
    ['nl', { name: '', address: '', phone: '', email: '' }, null, 'Alvast hartelijk bedankt!'],
    ['nl', { name: '', address: '', phone: '0470', email: '' }, 'Je mag gewoon antwoorden op dit bericht, of me bellen op 0470.', 'Alvast hartelijk bedankt!'],
    ['fr', { name: '', address: '', phone: '', email: '' }, null, "Merci beaucoup d'avance !"],
  ] as const)('a %s paper letter from %j', (lang, sender, reply, last) => {
    const text = composeLetter(model({ lang, mode: 'letter', me: null, sender: { ...sender } })).split('\n');
    const replies = text.filter((line) => /address above|adres hierboven|terugsturen|reply|antwoorden|adresse/i.test(line));
    expect(replies).toEqual(reply === null ? [] : [reply]);
    expect(text.at(-1)).toBe(last);
    const closings = ['Kind regards,', 'Hartelijke groeten,'].filter((closing) => text.includes(closing));
    expect(closings).toEqual(sender.name === '' ? [] : ['Kind regards,']);
  });

  it.each([
    [{}, 'Piet'],
    [{ me: null, sender: { name: ' Pieter Jan Peeters', address: '', phone: '', email: '' } }, 'Pieter'],
    [{ me: personRow('', ''), sender: { name: 'Piet Peeters', address: '', phone: '', email: '' } }, 'Piet'],
  ])('signs %j as %j', (fields, name) => {
    expect(composeLetter(model(fields)).split('\n').at(-1)).toBe(name);
  });

  it.each([
    [{ salutation: ' Tante An ', recipientName: 'An Wouters' }, 'Tante An'],
    [{ salutation: '', recipientName: ' An Wouters' }, 'An'],
    [{ salutation: '', recipientName: '' }, ''],
  ])('greets %j as %j', (fields, name) => {
    expect(greetingName(model(fields))).toBe(name);
  });

  it('never offers the e-mail address in an e-mail, but the phone in every mode', () => {
    const sender = { name: 'Piet', address: '', phone: '0470', email: 'piet@example.org' };
    for (const lang of ['nl', 'en', 'fr', 'hi'] as const) {
      const mail = composeLetter(model({ lang, sender, mode: 'email' }));
      expect(mail).not.toContain('piet@example.org');
      expect(mail).toContain('0470');
      expect(composeLetter(model({ lang, sender, mode: 'other' }))).toContain('piet@example.org');
    }
  });
});

describe('letters from a phrase table', () => {
  it('fills the French letter shape by tone', () => {
    const text = composeLetter(
      model({ lang: 'fr', tone: 'u', mode: 'letter', kinMe: cousins, recipientSex: 'M', salutation: 'Jean', sender: { name: '', address: 'Kerkstraat 1', phone: '0470', email: 'p@x.be' } }),
    );
    expect(text).toBe(
      [
        'Cher Jean,',
        '',
        'Nous avons les mêmes ancêtres : Jozef Peeters et Maria Claes. Ma lignée : Karel Peeters → moi. Votre lignée : Rosa Peeters → vous.',
        '',
        "Je m'appelle Piet Peeters.",
        '',
        "Je fais l'arbre généalogique de notre famille et je cherche des informations sur Jozef Peeters (1880–1950). Pourriez-vous m'aider ? Je cherche surtout :",
        '',
        '- de geboorteplaats van je grootvader',
        '',
        "Je vous joins une feuille avec ce que je sais déjà ; vous pouvez écrire directement dessus. Si vous ne savez qu'une partie, ou si vous n'êtes pas sûr, ce n'est pas grave : tout aide. Une photo d'une vieille photo ou d'un document, prise avec votre téléphone, c'est parfait aussi.",
        '',
        "Vous pouvez me renvoyer la feuille à l'adresse ci-dessus, ou m'appeler au 0470, ou m'écrire à p@x.be.",
        '',
        "Merci beaucoup d'avance !",
        '',
        'Bien cordialement,',
        'Piet',
      ].join('\n'),
    );
  });

  it.each([
    ['F', 'मैं हमारे परिवार का वंश-वृक्ष बना रही हूँ'],
    ['M', 'मैं हमारे परिवार का वंश-वृक्ष बना रहा हूँ'],
  ])('uses the Hindi wording for a writer of sex %s', (sex, opening) => {
    const me = personRow('Priya', 'Sharma', sex);
    expect(composeLetter(model({ lang: 'hi', me }))).toContain(opening);
    const many = model({ lang: 'hi', me, subjects: [subject(grandfather, ['a']), subject(aunt, ['b'])] });
    expect(composeLetter(many)).toContain(`${opening} और परिवार के कुछ सदस्यों`);
  });

  it('greets by the recipient\'s sex and keeps headings without kinship words', () => {
    const many = model({ lang: 'it', recipientSex: '', subjects: [subject(grandfather, ['a'], 'grootvader'), subject(aunt, ['b'])] });
    const text = composeLetter(many).split('\n');
    expect(text[0]).toBe('Ciao An,');
    expect(text).toContain('Jozef Peeters (1880–1950):');
  });
});

describe('e-mail subject', () => {
  it.each([
    [{}, 'Een vraagje over je grootvader Jozef'],
    [{ tone: 'u' }, 'Een vraagje over uw grootvader Jozef'],
    [{ lang: 'en', tone: 'u', subjects: [subject(grandfather, [], 'grandfather')] }, 'A question about your grandfather Jozef'],
    [{ subjects: [subject(aunt, [])] }, 'Een vraagje over Rosa Peeters'],
    [{ subjects: [subject(reader, [], null, true)] }, 'Een vraagje voor onze stamboom'],
    [{ lang: 'en', subjects: [subject(reader, [], null, true)] }, 'A question for our family tree'],
    [{ subjects: [subject(aunt, []), subject(reader, [])] }, 'Een paar vraagjes voor onze stamboom'],
    [{ lang: 'en', subjects: [] }, 'A few questions for our family tree'],
    [{ lang: 'fr' }, 'Une question sur Jozef Peeters'],
    [{ lang: 'de', subjects: [subject(reader, [], null, true)] }, 'Eine Frage für unseren Stammbaum'],
    [{ lang: 'zh', subjects: [subject(aunt, []), subject(reader, [])] }, '关于我们家谱的一个问题'],
  ] as const)('%j: %s', (fields, expected) => {
    expect(composeSubject(model(fields as Partial<LetterModel>))).toBe(expected);
  });
});
