// What the questions wizard hands on: the persons asked about with their
// questions, the letter model the texts are composed from, the request the
// core typesets, and the notes that record what was asked.
import { translate } from '../lib/i18n.svelte';
import type { AskKin, AskKinBox, AskNote, AskRequest, AskResult, PersonDetail, PersonRow, Relationship, TreePerson, Xref } from '../lib/types';
import { pickedTexts, portraitOf, suggestCount, type AskSettings, type Contact, type SendMode } from './ask';
import {
  callName,
  detailDates,
  factList,
  fullName,
  isoToday,
  kinWord,
  letterDateLine,
  missingQuestions,
  photoLine,
  photoQuestion,
  replyContact,
  sheetLabels,
  sheetSubtitle,
  yearSpan,
  type Dated,
  type LetterLanguage,
  type LetterModel,
  type Question,
  type SheetLabels,
  type Tone,
  type TreeKnowledge,
} from './letters';
import { PRINTED_FONTS, layoutSvg, relationshipLayout } from './treeLayout';

/** One person asked about, as the steps and the letter see it. */
export interface SubjectView {
  detail: PersonDetail;
  /** The BIRT and DEAT dates with their years, for the life years. */
  dates: Dated;
  /** The reader is this person. */
  self: boolean;
  /** The person's kinship word for the reader, or null. */
  rel: string | null;
  questions: Question[];
  /** The ticked questions and the own ones. */
  picked: string[];
}

/**
 * Each subject with its questions for the reader: worded for the reader
 * when the reader is the subject, else with the reader's kinship word for it
 * (`kinOf` holds the relationships with the reader as `a`).
 */
export function subjectViews(
  subjects: readonly PersonDetail[],
  state: Pick<AskSettings, 'recipient' | 'chosen' | 'own'>,
  kinOf: Readonly<Record<Xref, Relationship | null>>,
  lang: string,
  tone: Tone,
  treeKnows: Readonly<Record<Xref, TreeKnowledge>> = {},
): SubjectView[] {
  const suggest = suggestCount(subjects.length);
  return subjects.map((d) => {
    const self = state.recipient === d.xref;
    const rel = self ? null : kinWord(kinOf[d.xref] ?? null, d.sex, lang);
    const questions = missingQuestions(d, { lang, tone, rel, self, ...treeKnows[d.xref] }, suggest);
    return { detail: d, dates: detailDates(d), self, rel, questions, picked: pickedTexts(state.chosen, d.xref, questions, state.own[d.xref]) };
  });
}

export interface LetterInputs {
  lang: string;
  tone: Tone;
  /** Writer (a) and reader (b). */
  kin: Relationship | null;
  me: PersonRow | null;
  recipient: PersonRow | null;
}

export function letterModel(state: AskSettings, views: readonly SubjectView[], inputs: LetterInputs): LetterModel {
  return {
    lang: inputs.lang as LetterLanguage,
    tone: inputs.tone,
    mode: state.mode,
    subjects: views.map((v) => ({ d: v.detail, rel: v.rel, self: v.self, questions: v.picked })),
    kinMe: inputs.kin,
    me: inputs.me,
    recipientSex: inputs.recipient?.sex ?? '',
    sender: { ...state.sender },
    recipientName: state.recipientName,
    salutation: state.salutation,
    photos: state.photos.length,
  };
}

/** "Odalie Vanbrugge (1901–1980)": the full name with the life years when known. */
export function personTitle(view: SubjectView): string {
  const span = yearSpan(view.dates);
  return span ? `${fullName(view.detail)} (${span})` : fullName(view.detail);
}

function joinNotes(parts: readonly string[]): string {
  return parts.filter((p) => p !== '').join(' · ');
}

function kinBoxes(line: readonly TreePerson[], lastLabel: string): AskKinBox[] {
  return line.map((p, i) => ({ name: fullName(p), note: joinNotes([yearSpan(p), i === line.length - 1 ? lastLabel : '']) }));
}

/**
 * The faces of the kinship drawing. A Chinese letter names the Simplified
 * Chinese faces first: left to the fallback, its characters would be set in
 * the first CJK face the system lists, which is the Japanese one.
 */
export function kinDrawingFonts(lang: string): string {
  return lang === 'zh' ? `Microsoft YaHei, Noto Sans CJK SC, ${PRINTED_FONTS}` : PRINTED_FONTS;
}

/** The kinship section of the sheet: the common ancestor, both lines and the drawing. */
export function kinSection(
  kin: Relationship | null,
  caption: string | null,
  labels: SheetLabels,
  thumbs: Readonly<Record<string, string>>,
  lang = 'en',
): AskKin | null {
  if (!kin) return null;
  const { ancestor, spouse } = kin;
  const layout = relationshipLayout(kin, {
    top: kin.line_a.length === 0 ? labels.me : kin.line_b.length === 0 ? labels.you : undefined,
    a: labels.me,
    b: labels.you,
  });
  return {
    top: {
      name: spouse ? `${fullName(ancestor)} & ${fullName(spouse)}` : fullName(ancestor),
      note: joinNotes([yearSpan(ancestor), spouse ? yearSpan(spouse) : '']),
    },
    left: kinBoxes(kin.line_a, labels.me),
    right: kinBoxes(kin.line_b, labels.you),
    caption: caption ?? '',
    svg: layoutSvg(layout, (path: string) => (Object.hasOwn(thumbs, path) ? thumbs[path] : null), kinDrawingFonts(lang)),
    w: layout.w,
    h: layout.h,
  };
}

/** The photo paths of the persons in a relationship's drawing, each once. */
export function kinPhotoPaths(kin: Relationship | null): string[] {
  if (!kin) return [];
  const persons = [kin.ancestor, kin.spouse, ...kin.line_a, ...kin.line_b];
  return [...new Set(persons.flatMap((p) => (p?.photo ? [p.photo] : [])))];
}

/** The non-empty trimmed lines of a text. */
function lines(text: string): string[] {
  return text
    .split('\n')
    .map((l) => l.trim())
    .filter((l) => l !== '');
}

export interface RequestInputs {
  kin: Relationship | null;
  /** The kinship sentence, the drawing's caption. */
  kinText: string | null;
  /** Thumbnail addresses of the drawing's photos by path. */
  thumbs: Readonly<Record<string, string>>;
  /** The interface language, which names the letters folder. */
  uiLang: string;
  today?: string;
}

/** The request `ask_preview` and `ask_make` typeset; null without a subject. */
export function buildAskRequest(
  state: AskSettings,
  model: LetterModel,
  views: readonly SubjectView[],
  inputs: RequestInputs,
): AskRequest | null {
  if (views.length === 0) return null;
  const { lang, tone } = model;
  const labels = sheetLabels(lang, tone);
  const recipientName = state.recipientName.trim();
  const senderName = state.sender.name.trim();
  return {
    lang,
    folder: inputs.uiLang === 'nl' ? 'brieven' : 'letters',
    file_stem: `${inputs.today ?? isoToday()} ${recipientName || fullName(views[0].detail)}`,
    title: views.length > 1 ? labels.titleMany : personTitle(views[0]),
    subtitle: sheetSubtitle(lang, recipientName, senderName),
    persons: views.map((v) => ({
      title: personTitle(v),
      portrait: portraitOf(v.detail),
      facts: factList(v.detail, lang),
      questions: v.picked,
    })),
    kin: kinSection(inputs.kin, inputs.kinText, labels, inputs.thumbs, lang),
    photos: state.photos.map((path) => ({ path, caption: photoQuestion(lang, tone) })),
    labels: { facts: labels.facts, kin: labels.kin, questions: labels.questions, answer: labels.answer, photos: labels.photos },
    contact: replyContact(lang, state.sender),
    letter:
      state.mode === 'letter'
        ? {
            sender: [senderName, ...lines(state.sender.address)].filter((l) => l !== ''),
            recipient: [recipientName, ...lines(state.address)].filter((l) => l !== ''),
            date: letterDateLine(lang, state.sender.address),
            body: state.text,
          }
        : null,
    mail:
      state.mode === 'email'
        ? { to_name: recipientName, to_email: state.email.trim(), subject: state.subjectLine, body: state.text }
        : null,
  };
}

/** Fills in a recipient chosen from the tree, with what is remembered of it for this tree. */
export function chosenRecipient(state: AskSettings, row: PersonRow, contact: Contact | null): void {
  state.recipientName = fullName(row);
  state.salutation = contact?.salutation || callName(row);
  state.email = contact?.email ?? '';
  state.address = contact?.address ?? '';
  if (contact) state.tone = contact.tone;
}

/** The notes that record what was asked of whom, one per subject with something asked. */
export function askNotes(
  views: readonly SubjectView[],
  photos: number,
  lang: string,
  recipientName: string,
  way: string,
  today: string = isoToday(),
): AskNote[] {
  return views.flatMap((v, i) => {
    const items = i === 0 && photos > 0 ? [...v.picked, photoLine(lang, photos)] : v.picked;
    if (items.length === 0) return [];
    const text = translate('{datum}: gevraagd aan {naam} ({hoe}): {vragen}.', {
      datum: today,
      naam: recipientName.trim(),
      hoe: way,
      vragen: items.join('; '),
    });
    return [{ owner: v.detail.xref, text }];
  });
}

/** What opens after making: the e-mail or the letter, or nothing (the text is copied and the folder opened). */
export function madeOpening(mode: SendMode, result: AskResult): string | null {
  if (mode === 'email' && result.eml) return result.eml;
  if (mode === 'letter') return result.pdf;
  return null;
}
