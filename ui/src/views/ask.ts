// The questions wizard's logic without the page: its settings and how they are
// kept between runs, the start-up hint, which step may be shown, the groups of
// relatives that can be added, the questions and photos that are picked, the
// request the core typesets and the notes written after making.
import type { AskResult, MediaItem, PersonDetail, TreeNode, TreeView, Xref } from '../lib/types';
import { birthFamily, type LetterMode, type Question, type Sender, type Tone } from './letters';

export type SendMode = LetterMode;

export const STEP_COUNT = 5;

/** The titles of the step buttons, in step order. */
export const STEP_TITLES: readonly string[] = [
  'Over wie?',
  'Aan wie?',
  'Wat wilt u weten?',
  'Hoe verstuurt u het?',
  'Nakijken en maken',
];

/** What the wizard remembers of a recipient chosen from the tree. */
export interface Contact {
  email: string;
  address: string;
  salutation: string;
  tone: Tone;
}

/** The wizard's settings and progress; one object lives for the whole page. */
export interface AskSettings {
  step: number;
  me: Xref | null;
  recipient: Xref | null;
  recipientName: string;
  salutation: string;
  tone: Tone;
  /** A letter language id; null follows the interface language. */
  lang: string | null;
  extra: Xref[];
  /** The user's own ticks, keyed by the subject's xref, "|" and the question's id. */
  chosen: Record<string, boolean>;
  /** Per subject xref, its own questions, one per line. */
  own: Record<Xref, string>;
  photos: string[];
  mode: SendMode;
  email: string;
  address: string;
  sender: Sender;
  text: string;
  subjectLine: string;
  edited: boolean;
  logNote: boolean;
  /** What was made, and for which way of sending. */
  result: MadeRequest | null;
  subject: Xref | null;
}

/** The answer of ask_make with the way of sending it was made for. */
export interface MadeRequest extends AskResult {
  mode: SendMode;
}

/**
 * What step 5 shows as done: only what was made for the way of sending
 * chosen now. Another way, chosen after making, offers its own action.
 */
export function madeForMode(state: Pick<AskSettings, 'result' | 'mode'>): MadeRequest | null {
  return state.result !== null && state.result.mode === state.mode ? state.result : null;
}

export const SENDER_KEY = 'virelda.sender';
export const ME_KEY = 'virelda.me';
export const CONTACTS_KEY = 'virelda.contacts';

export const EMPTY_SENDER: Sender = { name: '', address: '', phone: '', email: '' };

export function newAskSettings(sender: Sender = { ...EMPTY_SENDER }): AskSettings {
  return {
    step: 1,
    me: null,
    recipient: null,
    recipientName: '',
    salutation: '',
    tone: 'je',
    lang: null,
    extra: [],
    chosen: {},
    own: {},
    photos: [],
    mode: 'email',
    email: '',
    address: '',
    sender,
    text: '',
    subjectLine: '',
    edited: false,
    logNote: true,
    result: null,
    subject: null,
  };
}

/** Another selected person starts the per-subject choices afresh; the rest stays. */
export function resetFor(state: AskSettings, xref: Xref | null): void {
  if (xref === state.subject) return;
  state.subject = xref;
  state.extra = [];
  state.chosen = {};
  state.photos = [];
  state.own = {};
  state.result = null;
  state.edited = false;
}

// ---- Local storage ----

export type AskStorage = Pick<Storage, 'getItem' | 'setItem'>;

function localStore(): AskStorage | null {
  try {
    return globalThis.localStorage ?? null;
  } catch {
    return null;
  }
}

type JsonObject = Record<string, unknown>;

function isObject(value: unknown): value is JsonObject {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/** The stored object of a key, or an empty one when it is missing, unreadable or not an object. */
function readObject(key: string, from: AskStorage | null): JsonObject {
  try {
    const value: unknown = JSON.parse(from?.getItem(key) ?? 'null');
    return isObject(value) ? value : {};
  } catch {
    return {};
  }
}

function writeObject(key: string, value: unknown, to: AskStorage | null): void {
  try {
    to?.setItem(key, JSON.stringify(value));
  } catch {
    // Remembered for this run only.
  }
}

function textOr(value: unknown, fallback: string): string {
  return typeof value === 'string' ? value : fallback;
}

/** The stored sender laid over the empty one: a missing field stays empty. */
export function loadSender(from: AskStorage | null = localStore()): Sender {
  const stored = readObject(SENDER_KEY, from);
  return {
    name: textOr(stored.name, ''),
    address: textOr(stored.address, ''),
    phone: textOr(stored.phone, ''),
    email: textOr(stored.email, ''),
  };
}

export function saveSender(state: AskSettings, to: AskStorage | null = localStore()): void {
  writeObject(SENDER_KEY, state.sender, to);
}

/** The user's own person in the tree at `path`, as stored for that tree. */
export function meFor(path: string | null, from: AskStorage | null = localStore()): Xref | null {
  if (path === null) return null;
  const value = readObject(ME_KEY, from)[path];
  return typeof value === 'string' ? value : null;
}

export function setMe(state: AskSettings, path: string | null, xref: Xref | null, to: AskStorage | null = localStore()): void {
  state.me = xref;
  if (path === null) return;
  const stored = readObject(ME_KEY, to);
  if (xref === null) delete stored[path];
  else stored[path] = xref;
  writeObject(ME_KEY, stored, to);
}

/**
 * The contact stored for a recipient of the tree at `path`. Contacts are kept
 * per tree file: the same xref in another tree is another person, whose
 * details must not be filled in. An unsaved tree has no contacts.
 */
export function contactFor(path: string | null, xref: Xref, from: AskStorage | null = localStore()): Contact | null {
  if (path === null) return null;
  const tree = readObject(CONTACTS_KEY, from)[path];
  const stored = isObject(tree) ? tree[xref] : undefined;
  if (!isObject(stored)) return null;
  return {
    email: textOr(stored.email, ''),
    address: textOr(stored.address, ''),
    salutation: textOr(stored.salutation, ''),
    tone: stored.tone === 'u' ? 'u' : 'je',
  };
}

/** Remembers the recipient's details for the tree at `path`, when the recipient is from the tree. */
export function saveContact(state: AskSettings, path: string | null, to: AskStorage | null = localStore()): void {
  if (state.recipient === null || path === null) return;
  const stored = readObject(CONTACTS_KEY, to);
  const tree = isObject(stored[path]) ? stored[path] : {};
  tree[state.recipient] = { email: state.email, address: state.address, salutation: state.salutation, tone: state.tone };
  stored[path] = tree;
  writeObject(CONTACTS_KEY, stored, to);
}

// ---- Start-up hint ----

/** The recognised settings of the `ask` start-up hint, in the order they are applied. */
export interface AskHint {
  me?: string;
  to?: string;
  mode?: string;
  tone?: string;
  lang?: string;
  name?: string;
  extra?: string[];
  step?: number;
}

const HINT_KEYS = ['me', 'to', 'mode', 'tone', 'lang', 'name', 'extra', 'step'] as const;

/** "me=@I1@;to=@I2@;step=3": pairs split at ";", each at "="; empty values count as absent. */
export function parseAskHint(text: string | null | undefined): AskHint {
  const values = new Map<string, string>();
  for (const pair of (text ?? '').split(';')) {
    const parts = pair.split('=');
    if (parts.length >= 2) values.set(parts[0], parts[1]);
  }
  const hint: AskHint = {};
  for (const key of HINT_KEYS) {
    const value = values.get(key);
    if (!value) continue;
    if (key === 'extra') hint.extra = value.split(',').filter((x) => x !== '');
    else if (key === 'step') hint.step = Number(value);
    else hint[key] = value;
  }
  return hint;
}

// ---- Steps ----

export interface StepFacts {
  subjectLoaded: boolean;
  recipientName: string;
  chosenCount: number;
}

export function stepComplete(step: number, facts: StepFacts): boolean {
  if (step === 1) return facts.subjectLoaded;
  if (step === 2) return facts.recipientName.trim() !== '';
  if (step === 3) return facts.chosenCount > 0;
  return true;
}

/** Whether step `target` may be shown from `current`: back always, one ahead when the current step is complete. */
export function stepEnabled(target: number, current: number, facts: StepFacts): boolean {
  return target <= current || (target === current + 1 && stepComplete(current, facts));
}

/** Whether going to `target` is allowed: a real step, and ahead only past a complete step. */
export function canGoTo(target: number, current: number, facts: StepFacts): boolean {
  if (!Number.isInteger(target) || target < 1 || target > STEP_COUNT) return false;
  return target <= current || stepComplete(current, facts);
}

// ---- Relatives to add ----

export type KinGroupId = 'parents' | 'grandparents' | 'siblings' | 'children' | 'grandchildren';

export const KIN_GROUPS: readonly { id: KinGroupId; label: string }[] = [
  { id: 'parents', label: 'Ouders' },
  { id: 'grandparents', label: 'Grootouders' },
  { id: 'siblings', label: 'Broers en zussen' },
  { id: 'children', label: 'Kinderen' },
  { id: 'grandchildren', label: 'Kleinkinderen' },
];

export type KinGroups = Record<KinGroupId, Xref[]>;

export const NO_GROUPS: KinGroups = { parents: [], grandparents: [], siblings: [], children: [], grandchildren: [] };

function childrenOf(node: TreeNode): TreeNode[] {
  return node.families.flatMap((family) => family.children);
}

/** The subject's relatives by group, from its tree (two generations each way) and its detail. */
export function kinGroups(tree: TreeView, detail: PersonDetail): KinGroups {
  const ancestors = (low: number, high: number) =>
    tree.ancestors.filter((a) => a.kekule >= low && a.kekule <= high).map((a) => a.person.xref);
  return {
    parents: ancestors(2, 3),
    grandparents: ancestors(4, 7),
    siblings: (birthFamily(detail)?.siblings ?? []).map((p) => p.xref),
    children: detail.families.flatMap((f) => f.children.map((c) => c.xref)),
    grandchildren: childrenOf(tree.descendants)
      .flatMap(childrenOf)
      .map((n) => n.person.xref),
  };
}

/** The four grandparents and eight great-grandparents (Kekule 4 to 15) are all in the tree with a name. */
export function ancestorsNamed(tree: TreeView): boolean {
  const named = new Set(
    tree.ancestors
      .filter((a) => a.kekule >= 4 && a.kekule <= 15 && `${a.person.given}${a.person.surname}`.trim() !== '')
      .map((a) => a.kekule),
  );
  return named.size === 12;
}

/** The persons of a group that can still be added: not the subject, not added yet, each once. */
export function addable(group: readonly Xref[], subject: Xref | null, extra: readonly Xref[]): Xref[] {
  const out: Xref[] = [];
  for (const xref of group) if (xref !== subject && !extra.includes(xref) && !out.includes(xref)) out.push(xref);
  return out;
}

// ---- Questions and photos ----

export function tickKey(subject: Xref, questionId: string): string {
  return `${subject}|${questionId}`;
}

export function isTicked(chosen: Readonly<Record<string, boolean>>, subject: Xref, question: Question): boolean {
  return chosen[tickKey(subject, question.id)] ?? question.suggested;
}

/** Turns a question's tick over; kept by id, so it outlasts a change of wording. */
export function toggleTick(state: AskSettings, subject: Xref, question: Question): void {
  state.chosen = { ...state.chosen, [tickKey(subject, question.id)]: !isTicked(state.chosen, subject, question) };
}

/** The ticked questions' texts in question order, then the subject's own non-empty lines. */
export function pickedTexts(
  chosen: Readonly<Record<string, boolean>>,
  subject: Xref,
  questions: readonly Question[],
  own: string | undefined,
): string[] {
  const ticked = questions.filter((q) => isTicked(chosen, subject, q)).map((q) => q.text);
  const lines = (own ?? '')
    .split('\n')
    .map((line) => line.trim())
    .filter((line) => line !== '');
  return [...ticked, ...lines];
}

/** All picked texts, and one more for the photos when any is sent along. */
export function chosenCount(picked: readonly (readonly string[])[], photos: number): number {
  return picked.reduce((sum, texts) => sum + texts.length, 0) + (photos > 0 ? 1 : 0);
}

/** More questions than get a quick answer: above 3, or above two per person asked about. */
export function tooMany(count: number, subjects: number): boolean {
  return count > Math.max(3, 2 * subjects);
}

/** How many questions start ticked for each subject. */
export function suggestCount(subjects: number): number {
  return subjects === 1 ? 3 : 2;
}

const usable = (m: MediaItem) => m.image && m.exists;

/** Every existing image of the subjects, in subject order, each path once. */
export function offeredPhotos(subjects: readonly PersonDetail[]): MediaItem[] {
  const seen = new Set<string>();
  const out: MediaItem[] = [];
  for (const d of subjects)
    for (const m of d.media)
      if (usable(m) && !seen.has(m.path)) {
        seen.add(m.path);
        out.push(m);
      }
  return out;
}

/** Chosen photos that are not among the offered ones (added through the file dialog). */
export function otherPhotos(photos: readonly string[], offered: readonly MediaItem[]): string[] {
  return photos.filter((path) => !offered.some((m) => m.path === path));
}

/** Adds a photo to the end of the chosen ones, or takes it out. */
export function togglePhoto(state: AskSettings, path: string): void {
  state.photos = state.photos.includes(path) ? state.photos.filter((p) => p !== path) : [...state.photos, path];
}

/** The picture that stands for a person: the primary image, else the first portrait. */
export function portraitOf(detail: PersonDetail): string | null {
  const primary = detail.media.find((m) => m.primary && usable(m));
  const portrait = primary ?? detail.media.find((m) => m.kind === 'PORTRAIT' && usable(m));
  return portrait?.path ?? null;
}

/** The subject's detail followed by the loaded details of the extra persons, in their order. */
export function subjectDetails(
  subject: PersonDetail | null,
  extra: readonly Xref[],
  loaded: Readonly<Record<Xref, PersonDetail>>,
): PersonDetail[] {
  if (!subject) return [];
  return [subject, ...extra.flatMap((x) => (Object.hasOwn(loaded, x) ? [loaded[x]] : []))];
}

/** The first word of a text, or the empty text. */
export function firstWord(text: string): string {
  return text.trim().split(/\s+/)[0] ?? '';
}

/** The ways of sending, as the step-4 choices show them. */
export const SEND_MODES: readonly { id: SendMode; label: string; explanation: string }[] = [
  {
    id: 'email',
    label: 'E-mail',
    explanation:
      'Virelda maakt een kant-en-klaar bericht in uw eigen e-mailprogramma. U kijkt het na en drukt zelf op Verzenden.',
  },
  {
    id: 'letter',
    label: 'Brief op papier',
    explanation: 'Om af te drukken en met de post te versturen. Ideaal voor oudere familieleden.',
  },
  {
    id: 'other',
    label: 'WhatsApp of een ander bericht',
    explanation: 'Virelda kopieert de tekst; u plakt hem in WhatsApp, Messenger of sms en stuurt de PDF mee.',
  },
];

/** The two-line example in the address fields, a key of the text table. */
export const ADDRESS_PLACEHOLDER = 'Straat en nummer\nPostcode en gemeente';

/** The pictures the file dialog offers for sending along. */
export const ASK_PHOTO_EXTENSIONS: readonly string[] = ['jpg', 'jpeg', 'png', 'tif', 'tiff', 'bmp', 'webp', 'gif'];
