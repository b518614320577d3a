// Small helpers that several views share.
import { api } from './api';
import type { FileDialogOptions } from './bridge';
import { translate } from './i18n.svelte';

export { fileUrl } from './bridge';

export const PHOTO_PHASES: readonly { id: string; label: string }[] = [
  { id: 'Birth', label: 'Geboorte' },
  { id: 'Youth', label: 'Jeugd' },
  { id: 'Adult', label: 'Volwassen' },
  { id: 'Senior', label: 'Senior' },
];

export const LIFE_PHASE_LABELS: Readonly<Record<string, string>> = {
  Youth: 'Jeugd',
  Adult: 'Volwassen',
  Senior: 'Senior',
};

export const KIND_LABELS: Readonly<Record<string, string>> = {
  PORTRAIT: 'portret',
  MEMORIAL_CARD: 'doodsprentje',
  GRAVESTONE: 'grafsteen',
  HISTORICAL_DOCUMENT: 'historisch document',
  DOCUMENT: 'historisch document',
  FAMILY_PHOTO: 'familiefoto',
};

interface Named {
  given?: string | null;
  surname?: string | null;
  suffix?: string | null;
}

/** SURNAME Given names Suffix, without a blank for a part that is empty. */
export function displayName(person: Named): string {
  return [(person.surname ?? '').toUpperCase(), person.given ?? '', person.suffix ?? '']
    .map((part) => part.trim())
    .filter((part) => part !== '')
    .join(' ');
}

/** The years the core read from the birth and death dates: the interface does not read dates itself. */
interface Dated {
  birth_year: number | null;
  death_year: number | null;
}

/** "1890–1950", "1890", "–1950" or "". */
export function lifeYears(person: Dated): string {
  const birth = person.birth_year === null ? '' : String(person.birth_year);
  const death = person.death_year === null ? '' : String(person.death_year);
  return death ? `${birth}–${death}` : birth;
}

export function kindLabel(kind: string | null | undefined): string {
  if (!kind) return translate('media');
  return translate(Object.hasOwn(KIND_LABELS, kind) ? KIND_LABELS[kind] : kind);
}

export function lifePhaseLabel(phase: string): string {
  return translate(Object.hasOwn(LIFE_PHASE_LABELS, phase) ? LIFE_PHASE_LABELS[phase] : phase);
}

/**
 * The entries of a list with a key each for a keyed `{#each}`: the entry's own
 * key, and for a repeat of it (a family linked twice, a child listed twice in
 * its family) that key with a count, "@F2@#2". A file may repeat any link,
 * and two equal keys would stop the whole view.
 */
export function keyed<T>(items: readonly T[], keyOf: (item: T) => string): { item: T; key: string }[] {
  const used = new Set<string>();
  return items.map((item) => {
    const own = keyOf(item);
    let key = own;
    for (let count = 2; used.has(key); count += 1) key = `${own}#${count}`;
    used.add(key);
    return { item, key };
  });
}

/**
 * Hands a command's answer to `answered`, or its failure to `failed`, only while
 * `current()` holds: the answer to a request a newer one has replaced (another
 * person selected in the meantime) is dropped.
 */
export function whileCurrent<T>(
  answer: Promise<T>,
  current: () => boolean,
  answered: (value: T) => void,
  failed: (error: unknown) => void,
): void {
  answer
    .then((value) => {
      if (current()) answered(value);
    })
    .catch((error: unknown) => {
      if (current()) failed(error);
    });
}

// Path and size to the pending data address, for the life of the page. A failed
// picture stays cached as the empty text until its path is forgotten.
const thumbnails = new Map<string, Promise<string>>();

export function thumbnailCached(path: string, size = 96): Promise<string> {
  const key = `${path}|${size}`;
  let pending = thumbnails.get(key);
  if (!pending) {
    pending = api.thumbnail(path, size).catch(() => '');
    thumbnails.set(key, pending);
  }
  return pending;
}

/** Drops every cached size of the path, so the next request fetches the new picture. */
export function forgetThumbnails(path: string): void {
  const prefix = `${path}|`;
  for (const key of [...thumbnails.keys()]) {
    if (key.startsWith(prefix)) thumbnails.delete(key);
  }
}

/** The part of a file name after its last ".", upper-cased: "PDF" for a letter saved as Brief.pdf. */
export function fileExtension(file: string): string {
  const name = file.slice(Math.max(file.lastIndexOf('/'), file.lastIndexOf('\\')) + 1);
  const dot = name.lastIndexOf('.');
  return dot < 0 ? '' : name.slice(dot + 1).toUpperCase();
}

type ChoiceStorage = Pick<Storage, 'getItem' | 'setItem'>;

function localStore(): ChoiceStorage | null {
  try {
    return globalThis.localStorage ?? null;
  } catch {
    return null;
  }
}

/**
 * A choice the user made in an earlier run, kept in the web view's storage:
 * one of `allowed`, else (another value, nothing stored, storage that cannot
 * be read) the fallback.
 */
export function storedChoice<T extends string>(
  key: string,
  allowed: readonly T[],
  fallback: T,
  from: ChoiceStorage | null = localStore(),
): T {
  try {
    const value = from?.getItem(key);
    return allowed.find((choice) => choice === value) ?? fallback;
  } catch {
    return fallback;
  }
}

/** Keeps a choice for the next run; a storage that refuses only costs that. */
export function storeChoice(key: string, value: string, to: ChoiceStorage | null = localStore()): void {
  try {
    to?.setItem(key, value);
  } catch {
    // The choice holds for this run only.
  }
}

/** The photos the user may open for cutting and tagging, by extension. */
export const PHOTO_EXTENSIONS: readonly string[] = ['jpg', 'jpeg', 'png', 'gif', 'bmp', 'tif', 'tiff'];

/** The open dialog for one of those photos, titled alike in the window and in a browser's prompt. */
export function photoDialog(): FileDialogOptions {
  return {
    title: translate('Kies een foto'),
    filters: [{ name: translate('Afbeeldingen'), extensions: [...PHOTO_EXTENSIONS] }],
  };
}
