// What the photos view shows besides the editor: the stored choice between one
// person's photos and all of them, the family-photo cards and their lines,
// the estimate of when a photo was taken, and which dropped file it opens.
import { PHOTO_EXTENSIONS, fileExtension } from '../../lib/helpers';
import type { FamilyPhotoInfo, MediaItem, Xref, YearEstimate } from '../../lib/types';
import type { Translate } from '../shellText';

export const SHOW_KEY = 'virelda.photos.show';
export type ShowMode = 'person' | 'all';
export const SHOW_MODES: readonly ShowMode[] = ['person', 'all'];

/** The first dropped path that names a photo the editor opens, by its extension in any case. */
export function droppedPhoto(paths: readonly string[]): string | null {
  return paths.find((path) => PHOTO_EXTENSIONS.includes(fileExtension(path).toLowerCase())) ?? null;
}

/** The family photos to show: with a person to filter by, those on which that person is tagged. */
export function shownFamilyPhotos(photos: readonly FamilyPhotoInfo[], person: Xref | null): FamilyPhotoInfo[] {
  if (!person) return [...photos];
  return photos.filter((photo) => photo.tags.some((tag) => tag.person.xref === person));
}

/** "(3)", or "(2/ 7)" while filtering by a person. */
export function familyPhotoCount(shown: number, all: number, filtering: boolean): string {
  return filtering ? `(${shown}/${all})` : `(${shown})`;
}

/** A person's own photos and documents: the media that are no family photos. */
export function ownMedia(media: readonly MediaItem[]): MediaItem[] {
  return media.filter((m) => m.kind !== 'FAMILY_PHOTO');
}

/** "1920–1950", with "?" for a missing end. */
export function estimateRange(estimate: YearEstimate): string {
  return `${estimate.from ?? '?'}–${estimate.to ?? '?'}`;
}

/** The muted line of a family-photo card: persons, date or presumed period, size. */
export function familyPhotoLine(photo: FamilyPhotoInfo, t: Translate): string {
  const n = photo.tags.length;
  let line = t(n === 1 ? '{n} persoon' : '{n} personen', { n });
  if (photo.date) line += ` · ${photo.date}`;
  else if (photo.estimate.from !== null || photo.estimate.to !== null)
    line += ` · ${t('vermoedelijk')} ${estimateRange(photo.estimate)}`;
  if (photo.width) line += ` · ${photo.width}×${photo.height}`;
  return line;
}

/** When the photo can have been taken, from the tagged persons' years; empty when nothing is known. */
export function estimateText(estimate: YearEstimate | null | undefined, t: Translate): string {
  if (!estimate) return '';
  const { from, to } = estimate;
  if (estimate.conflict) {
    return t('onmogelijke combinatie (geboren {a}, overleden {b})', { a: from ?? '?', b: to ?? '?' });
  }
  if (from !== null && to !== null) return t('tussen {a} en {b}', { a: from, b: to });
  if (to !== null) return t('vóór {a}', { a: to });
  if (from !== null) return t('na {a}', { a: from });
  return '';
}
