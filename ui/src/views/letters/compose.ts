// The letter or message body and the e-mail subject. Dutch and English are
// composed sentence by sentence with their tone words; the other languages
// fill a fixed letter shape from their phrase table.

import type { PersonDetail, PersonRow, Relationship } from '../../lib/types';
import { kinExplanation } from './kinship';
import { isNlOrEn, isPolite, letterPhrases, tableText, type LetterLanguage } from './letterLanguages';
import { callName, fullName, shortName, subjectHeading } from './personText';
import { fillPlaceholders, type LetterPhrases, type Tone } from './phraseTable';
import { bulletList, photoLine, type Sender } from './sheet';

export type LetterMode = 'email' | 'letter' | 'other';

export interface LetterSubject {
  d: PersonDetail;
  /** The person's kinship word for the reader, or null. */
  rel: string | null;
  /** The reader is this person. */
  self: boolean;
  /** The chosen question texts. */
  questions: string[];
}

export interface LetterModel {
  lang: LetterLanguage;
  /** Always "je" for a language without a tone choice. */
  tone: Tone;
  mode: LetterMode;
  /** The selected person first, then the added ones. */
  subjects: LetterSubject[];
  /** Writer (a) and reader (b). */
  kinMe: Relationship | null;
  me: PersonRow | null;
  recipientSex: string;
  sender: Sender;
  recipientName: string;
  salutation: string;
  /** The number of photos sent along. */
  photos: number;
}

/** The name the reader is greeted by. */
export function greetingName(model: LetterModel): string {
  return model.salutation.trim() || (model.recipientName.trim().split(/\s+/)[0] ?? '');
}

function singleSubject(model: LetterModel): LetterSubject | null {
  return model.subjects.length === 1 ? model.subjects[0] : null;
}

function senderName(model: LetterModel): string {
  return model.sender.name.trim() || (model.me ? shortName(model.me) : '');
}

function signature(model: LetterModel): string {
  return (model.me ? callName(model.me) : '') || (senderName(model).split(/\s+/)[0] ?? '');
}

export function composeSubject(model: LetterModel): string {
  const single = singleSubject(model);
  // A language without a table of its own is written in English.
  const table = isNlOrEn(model.lang) ? null : letterPhrases(model.lang);
  if (table !== null) {
    return single && !single.self
      ? tableText(table, 'subjectAbout', model.tone, { x: shortName(single.d) })
      : tableText(table, 'subjectNone', model.tone);
  }
  const nl = model.lang === 'nl';
  if (!single) return nl ? 'Een paar vraagjes voor onze stamboom' : 'A few questions for our family tree';
  let name: string | null = null;
  if (!single.self) {
    const your = nl ? (isPolite(model.lang, model.tone) ? 'uw' : 'je') : 'your';
    name = single.rel ? `${your} ${single.rel} ${callName(single.d)}` : fullName(single.d);
  }
  if (name) return `${nl ? 'Een vraagje over ' : 'A question about '}${name}`;
  return nl ? 'Een vraagje voor onze stamboom' : 'A question for our family tree';
}

/** The questions as bullets; with several subjects, a headed block for each. */
function questionBlock(model: LetterModel, heading: (subject: LetterSubject) => string): string {
  const photoItems = model.photos > 0 ? [photoLine(model.lang, model.photos)] : [];
  const single = singleSubject(model);
  if (single) return bulletList([...single.questions, ...photoItems]);
  const blocks = model.subjects
    .filter((subject) => subject.questions.length > 0)
    .map((subject) => `${heading(subject)}:\n${bulletList(subject.questions)}`);
  if (photoItems.length > 0) blocks.push(bulletList(photoItems));
  return blocks.join('\n\n');
}

/**
 * The other ways to answer, each after the "or" text, or an empty text. The
 * e-mail address is offered only outside an e-mail, where replying does it.
 */
/**
 * How the letter asks for the answer: as its way of sending says, but a
 * paper letter without the sender's address cannot ask for the page back "to
 * the address above", so it offers the other ways to answer, or, without any,
 * asks nothing (null).
 */
function replyMode(model: LetterModel, alt: string): LetterMode | null {
  if (model.mode !== 'letter' || model.sender.address.trim() !== '') return model.mode;
  return alt === '' ? null : 'other';
}

/** The closing and the name under it; nothing when there is no name to sign with. */
function closingLines(model: LetterModel, closing: string): string[] {
  const name = signature(model);
  return name === '' ? [] : ['', closing, name];
}

function alternatives(model: LetterModel, callMe: (v: string) => string, mailMe: (v: string) => string, or: string): string {
  const phone = model.sender.phone.trim();
  const email = model.mode === 'email' ? '' : model.sender.email.trim();
  const alts = [phone ? callMe(phone) : '', email ? mailMe(email) : ''].filter((alt) => alt !== '');
  return alts.map((alt) => or + alt).join('');
}

const NL_TONE_WORDS: Readonly<Record<string, readonly [string, string]>> = {
  Pron: ['Je', 'U'],
  pron: ['je', 'u'],
  poss: ['je', 'uw'],
  Poss: ['Je', 'Uw'],
  can: ['kan jij', 'kunt u'],
  are: ['ben je', 'bent u'],
  self: ['jezelf', 'uzelf'],
  regards: ['Hartelijke groeten,', 'Met vriendelijke groeten,'],
};

interface NlEnTexts {
  greeting: string;
  intro: string;
  ask: string;
  aboutSelf: string;
  about: string;
  aboutMany: string;
  headingSelf: string;
  or: string;
  callMe: string;
  mailMe: string;
  attachLetter: string;
  attachOther: string;
  reassure: string;
  reply: Record<LetterMode, string>;
  thanks: string;
  regards: string;
}

const NL_TEXTS: NlEnTexts = {
  greeting: 'Beste {greeting},',
  intro: 'Ik ben {name}.',
  ask: 'Ik ben bezig met de stamboom van onze familie, en ik zoek nog wat gegevens {about}. Misschien {can} me daarbij helpen? Ik zoek vooral:',
  aboutSelf: 'over {self} en {poss} gezin',
  about: 'over ',
  aboutMany: 'over enkele familieleden',
  headingSelf: 'Over {self}',
  or: ', of ',
  callMe: 'me bellen op ',
  mailMe: 'mailen naar ',
  attachLetter: 'Ik stuur een blad mee met wat ik al weet. {Pron} mag daar gewoon op schrijven.',
  attachOther: 'In de bijlage stuur ik een blad mee met wat ik al weet.',
  reassure:
    '{attach} Weet {pron} maar een deel, of {are} niet zeker? Dat is helemaal niet erg: alles helpt. Een foto van een oude foto of een document, gewoon met {poss} gsm genomen, is ook perfect.',
  reply: {
    email: '{Pron} mag gewoon antwoorden op deze e-mail{alt}.',
    letter: '{Pron} mag het blad terugsturen naar het adres hierboven{alt}.',
    other: '{Pron} mag gewoon antwoorden op dit bericht{alt}.',
  },
  thanks: 'Alvast hartelijk bedankt!',
  regards: '{regards}',
};

const EN_TEXTS: NlEnTexts = {
  greeting: 'Dear {greeting},',
  intro: 'My name is {name}.',
  ask: 'I am working on our family tree, and I am looking for some information {about}. Perhaps you could help me? I am mainly looking for:',
  aboutSelf: 'about you and your family',
  about: 'about ',
  aboutMany: 'about a few family members',
  headingSelf: 'About you',
  or: ', or ',
  callMe: 'call me on ',
  mailMe: 'e-mail me at ',
  attachLetter: 'I have enclosed a page with what I already know. Feel free to write on it.',
  attachOther: 'I have attached a page with what I already know.',
  reassure:
    '{attach} If you only know part of it, or you are not sure, that is perfectly fine: everything helps. A photo of an old photograph or document, simply taken with your phone, is perfect too.',
  reply: {
    email: 'You can simply reply to this e-mail{alt}.',
    letter: 'You can send the page back to the address above{alt}.',
    other: 'You can simply reply to this message{alt}.',
  },
  thanks: 'Many thanks in advance!',
  regards: 'Kind regards,',
};

function composeNlEn(model: LetterModel, lang: 'nl' | 'en'): string {
  const texts = lang === 'nl' ? NL_TEXTS : EN_TEXTS;
  const polite = isPolite(lang, model.tone);
  const toneWords = Object.fromEntries(Object.entries(NL_TONE_WORDS).map(([name, pair]) => [name, pair[polite ? 1 : 0]]));
  // One pass, so that a name holding braces is never read as a placeholder.
  const fill = (text: string, values: Record<string, string> = {}) => fillPlaceholders(text, { ...toneWords, ...values });
  // In English {Poss} and {poss} are simply "Your" and "your".
  const poss = lang === 'nl' ? toneWords.poss : 'your';
  const Poss = lang === 'nl' ? toneWords.Poss : 'Your';

  const single = singleSubject(model);
  let about: string;
  if (single?.self) about = fill(texts.aboutSelf);
  else if (single) about = texts.about + (single.rel ? `${poss} ${single.rel}, ` : '') + subjectHeading(single.d);
  else about = texts.aboutMany;

  const heading = (subject: LetterSubject) => {
    if (subject.self) return fill(texts.headingSelf);
    return subject.rel ? `${Poss} ${subject.rel} ${subjectHeading(subject.d)}` : subjectHeading(subject.d);
  };

  const alt = alternatives(model, (v) => texts.callMe + v, (v) => texts.mailMe + v, texts.or);
  const attach = fill(model.mode === 'letter' ? texts.attachLetter : texts.attachOther);

  const name = senderName(model);
  const kin = kinExplanation(model.kinMe, lang, model.tone);
  const lines = [fill(texts.greeting, { greeting: greetingName(model) }), ''];
  if (kin) lines.push(kin, '');
  if (name) lines.push(fill(texts.intro, { name }), '');
  lines.push(fill(texts.ask, { about }), '', questionBlock(model, heading), '', fill(texts.reassure, { attach }), '');
  const reply = replyMode(model, alt);
  if (reply !== null) lines.push(fill(texts.reply[reply], { alt }), '');
  lines.push(texts.thanks, ...closingLines(model, fill(texts.regards)));
  return lines.join('\n');
}

/** The fixed letter shape of the languages with a phrase table. */
export function composeFromTable(model: LetterModel, table: LetterPhrases): string {
  const text = (key: keyof LetterPhrases & string, values: Record<string, string> = {}) => tableText(table, key, model.tone, values);
  const dear = model.recipientSex === 'M' ? 'dear.m' : model.recipientSex === 'F' ? 'dear.f' : 'dear.u';
  const lines = [text(dear, { n: greetingName(model) }), ''];

  const kin = kinExplanation(model.kinMe, model.lang, model.tone);
  if (kin) lines.push(kin, '');
  const name = senderName(model);
  if (name) lines.push(text('intro', { me: name }), '');

  const single = singleSubject(model);
  const woman = model.me?.sex === 'F';
  let about: string;
  if (single?.self) about = text('aboutSelf');
  else if (single) about = text(woman && table.aboutF !== undefined ? 'aboutF' : 'about', { who: subjectHeading(single.d) });
  else about = text(woman && table.aboutManyF !== undefined ? 'aboutManyF' : 'aboutMany');
  lines.push(`${about} ${text('ask')}`, '');

  lines.push(questionBlock(model, (subject) => subjectHeading(subject.d)), '');
  lines.push(`${text(model.mode === 'letter' ? 'attachLetter' : 'attachMail')} ${text('reassure')}`, '');

  const alt = alternatives(model, (v) => text('phone', { v }), (v) => text('mail', { v }), text('or'));
  const reply = replyMode(model, alt);
  if (reply !== null) lines.push(text(reply === 'email' ? 'replyMail' : reply === 'letter' ? 'replyLetter' : 'replyOther', { alt }), '');
  lines.push(text('thanks'), ...closingLines(model, text('closing')));
  return lines.join('\n');
}

export function composeLetter(model: LetterModel): string {
  if (isNlOrEn(model.lang)) return composeNlEn(model, model.lang);
  const table = letterPhrases(model.lang);
  return table === null ? composeNlEn(model, 'en') : composeFromTable(model, table);
}
