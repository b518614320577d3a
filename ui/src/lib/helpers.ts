// Small helpers that several views share.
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
}

/** SURNAME Given names, trimmed. */
export function displayName(person: Named): string {
  return `${(person.surname ?? '').toUpperCase()} ${person.given ?? ''}`.trim();
}

interface Dated {
  birth?: string | null;
  death?: string | null;
}

function firstYear(text: string | null | undefined): string {
  return /\d{4}/.exec(text ?? '')?.[0] ?? '';
}

/** "1890–1950", "1890", "–1950" or "". */
export function lifeYears(person: Dated): string {
  const birth = firstYear(person.birth);
  const death = firstYear(person.death);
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
