// Decisions of the person editor that do not need a page: which residence
// drafts to send, what the Details card lists, and how a deletion is asked.
import type { DetailEvent, EventSummary, FamilyPhotoInfo, MediaItem, Residence } from '../lib/types';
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
export function lifeDates(events: DetailEvent[]): { birth: string; death: string } {
  return {
    birth: events[0]?.date || events[1]?.date || '',
    death: events[2]?.date || events[3]?.date || '',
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
