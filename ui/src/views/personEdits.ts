// Decisions of the person editor that do not need a page: which residence
// drafts to send, what the Details card lists, and how a deletion is asked.
import { displayName } from '../lib/helpers';
import type { DetailEvent, EventSummary, FamilyPhotoInfo, MediaItem, ParentFamily, Residence, SpouseFamily, Xref } from '../lib/types';
import type { Translate } from './shellText';

// The phases whose draft differs from the record, with the draft's values
// copied now: reloads during the sending must not change what is sent.
export function changedResidences(record: Residence[], drafts: Record<string, EventSummary>): Residence[] {
  const out: Residence[] = [];
  for (const r of record) {
    const d = drafts[r.phase];
    if (d && (d.place !== r.place || d.date !== r.date)) out.push({ phase: r.phase, place: d.place, date: d.date });
  }
  return out;
}

/**
 * The residence drafts after the record was read again. The same person's
 * typing stays (a change of language, a save of another phase); a phase not
 * typed in shows the record as it is now.
 */
export function reloadedResidences(
  before: readonly Residence[] | null,
  drafts: Record<string, EventSummary>,
  after: readonly Residence[],
): Record<string, EventSummary> {
  const typed = before ? changedResidences([...before], drafts) : [];
  return Object.fromEntries(
    after.map((r) => {
      const own = typed.find((x) => x.phase === r.phase);
      return [r.phase, own ? { place: own.place, date: own.date } : { place: r.place, date: r.date }];
    }),
  );
}

/**
 * The notes whose draft differs from the note (a new note's draft from the
 * empty text), the drafts copied now, the highest index first: saving a note
 * emptied removes it, which moves only the notes after it.
 */
export function changedNotes(notes: readonly { index: number; text: string }[], drafts: Record<number, string>): { index: number; text: string }[] {
  const out: { index: number; text: string }[] = [];
  for (const [key, text] of Object.entries(drafts)) {
    const index = Number(key);
    if (text !== (notes.find((n) => n.index === index)?.text ?? '')) out.push({ index, text });
  }
  return out.sort((a, b) => b.index - a.index);
}

export function eventText(e: EventSummary): string {
  return [e.date, e.place].filter((s) => s !== '').join(', ');
}

export function sexLabel(sex: string): string {
  return sex === 'M' ? 'man' : sex === 'F' ? 'vrouw' : 'onbekend';
}

// "∞ date place" or "" when neither is known.
export function eventLine(sign: string, e: EventSummary | null | undefined): string {
  if (!e || (!e.date && !e.place)) return '';
  return `${sign} ${e.date} ${e.place}`;
}

export function deleteFamilyQuestion(partner: string | null, children: number, t: Translate): string {
  const first = partner
    ? t('Huwelijk/gezin met {naam} verwijderen?', { naam: partner })
    : t('Huwelijk/gezin zonder partner verwijderen?');
  if (children === 0) return first;
  const second =
    children === 1
      ? t('Het kind blijft bestaan maar wordt van dit gezin ontkoppeld.')
      : t('De {n} kinderen blijven bestaan maar worden van dit gezin ontkoppeld.', { n: children });
  return `${first} ${second}`;
}

// Birth from the first event else the second; death from the third else the fourth.
export function lifeDates(events: DetailEvent[]): { birth_year: number | null; death_year: number | null } {
  const dated = (a: DetailEvent | undefined, b: DetailEvent | undefined) => (a?.date ? a : b?.date ? b : undefined);
  return {
    birth_year: dated(events[0], events[1])?.year ?? null,
    death_year: dated(events[2], events[3])?.year ?? null,
  };
}

// Whether the form differs from the record it was filled from: saving an
// unchanged form would send an edit the user never made.
export interface PersonForm {
  given: string;
  surname: string;
  nick: string;
  sex: string;
  events: DetailEvent[];
}
export function formChanged(form: PersonForm, record: PersonForm): boolean {
  if (form.given !== record.given || form.surname !== record.surname) return true;
  if (form.nick !== record.nick || form.sex !== record.sex) return true;
  return form.events.some((e, i) => e.date !== record.events[i]?.date || e.place !== record.events[i]?.place);
}

/** The picture that stands for the person at the head: the main image, else the first image. */
export function headPhoto(media: readonly MediaItem[]): string | null {
  const images = media.filter((m) => m.image);
  return (images.find((m) => m.primary) ?? images[0])?.path ?? null;
}

/** Whether a medium gets the life-phase list: an image that is a portrait or has no kind. */
export function takesPhase(m: MediaItem): boolean {
  return m.image && (m.kind === 'PORTRAIT' || !m.kind);
}

/** "1952 · 3 pers.", or with only an estimate "± 1921–? · 3 pers.". */
export function familyTileLine(photo: FamilyPhotoInfo, t: Translate): string {
  const { from, to } = photo.estimate;
  const when = photo.date || (from !== null ? `± ${from}–${to ?? '?'}` : '');
  const count = t('{n} pers.', { n: photo.tags.length });
  return when ? `${when} · ${count}` : count;
}

/**
 * Why a new parent of this sex cannot join the person's birth family: another
 * person holds that role ('' when it is free, or held by `xref` itself). The
 * core refuses the same; saying so here keeps the user from making the
 * person first.
 */
export function parentRefusal(parents: readonly ParentFamily[], sex: string, xref: Xref | null, t: Translate): string {
  const birth = parents.find((p) => p.birth);
  const mother = sex.trim() === 'F';
  const holder = mother ? birth?.mother : birth?.father;
  if (!holder || holder.xref === xref) return '';
  const naam = displayName(holder) || holder.xref;
  return mother
    ? t('{naam} staat al als moeder in dit gezin; een tweede moeder kan er niet bij', { naam })
    : t('{naam} staat al als vader in dit gezin; een tweede vader kan er niet bij', { naam });
}

/** The families a new child may join: each of the person's own families once, as the file lists them. */
export function childFamilies(families: readonly SpouseFamily[]): SpouseFamily[] {
  return families.filter((f, i) => families.findIndex((g) => g.fam === f.fam) === i);
}
