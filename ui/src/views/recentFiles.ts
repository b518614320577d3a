// The recently opened files, newest first, kept in the web view's local
// storage so that the start page can offer them on the next run.

export interface RecentEntry {
  path: string;
  opened: string; // ISO 8601 UTC with milliseconds
}

export const RECENT_KEY = 'virelda.recent';
export const RECENT_MAX = 10;

export function parseRecent(text: string | null): RecentEntry[] {
  if (!text) return [];
  try {
    const list: unknown = JSON.parse(text);
    if (!Array.isArray(list)) return [];
    return list
      .filter((e): e is RecentEntry => typeof e === 'object' && e !== null && typeof e.path === 'string')
      .slice(0, RECENT_MAX);
  } catch {
    return [];
  }
}

export function remember(list: RecentEntry[], path: string, now: Date): RecentEntry[] {
  if (path === '') return list;
  const lower = path.toLowerCase();
  const rest = list.filter((e) => e.path.toLowerCase() !== lower);
  return [{ path, opened: now.toISOString() }, ...rest].slice(0, RECENT_MAX);
}

export function forget(list: RecentEntry[], path: string): RecentEntry[] {
  return list.filter((e) => e.path !== path);
}

export function loadRecent(): RecentEntry[] {
  try {
    return parseRecent(localStorage.getItem(RECENT_KEY));
  } catch {
    return [];
  }
}

export function storeRecent(list: RecentEntry[]): void {
  try {
    localStorage.setItem(RECENT_KEY, JSON.stringify(list));
  } catch {
    // A full or unavailable storage only costs the list on the next run.
  }
}

export function fileName(path: string): string {
  const cut = Math.max(path.lastIndexOf('/'), path.lastIndexOf('\\'));
  return path.slice(cut + 1);
}

export function folderOf(path: string): string {
  const cut = Math.max(path.lastIndexOf('/'), path.lastIndexOf('\\'));
  return cut < 0 ? '' : path.slice(0, cut);
}

export function formatOpened(iso: string, lang: string): string {
  const date = new Date(iso);
  if (Number.isNaN(date.getTime())) return '';
  return date.toLocaleString(lang === 'nl' ? 'nl-BE' : 'en-GB', {
    day: 'numeric',
    month: 'short',
    year: 'numeric',
    hour: '2-digit',
    minute: '2-digit',
  });
}
