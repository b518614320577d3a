import { invoke } from './bridge';
import { UI_TEXTS_1 } from './texts/ui_texts_1';
import { UI_TEXTS_2 } from './texts/ui_texts_2';

export type Lang = 'en' | 'nl';

/** The entries of the language drop-down; their labels are never translated. */
export const LANGUAGES: readonly { code: Lang; label: string }[] = [
  { code: 'en', label: 'English' },
  { code: 'nl', label: 'Nederlands' },
];

/** Dutch text (the key) to its English. Dutch needs no table: the key is the text. */
export const UI_TEXTS: ReadonlyMap<string, string> = new Map([...UI_TEXTS_1, ...UI_TEXTS_2]);

const TABLES: Record<Lang, ReadonlyMap<string, string> | null> = { en: UI_TEXTS, nl: null };

export const LANG_STORAGE_KEY = 'virelda.lang';

type Storage = Pick<globalThis.Storage, 'getItem' | 'setItem'>;

function storage(): Storage | null {
  try {
    return globalThis.localStorage ?? null;
  } catch {
    return null;
  }
}

export function storedLanguage(from: Storage | null = storage()): Lang {
  try {
    const value = from?.getItem(LANG_STORAGE_KEY);
    return value === 'en' || value === 'nl' ? value : 'en';
  } catch {
    return 'en';
  }
}

export const langStore: { lang: Lang } = $state({ lang: storedLanguage() });

export type TextValues = Record<string, string | number>;

export function fill(text: string, values?: TextValues): string {
  if (!values) return text;
  return text.replace(/\{(\w+)\}/g, (whole, name: string) =>
    Object.hasOwn(values, name) ? String(values[name]) : whole,
  );
}

export function translate(key: string, values?: TextValues): string {
  const table = TABLES[langStore.lang];
  return fill(table?.get(key) ?? key, values);
}

export function plural(n: number, one: string, many: string, values?: TextValues): string {
  return translate(n === 1 ? one : many, { ...values, n });
}

function setDocumentLang(lang: Lang): void {
  if (typeof document !== 'undefined') document.documentElement.lang = lang;
}

export async function setLanguage(lang: Lang, persist = true): Promise<void> {
  langStore.lang = lang;
  if (persist) {
    try {
      storage()?.setItem(LANG_STORAGE_KEY, lang);
    } catch {
      // Storage refused: the choice holds for this run only.
    }
  }
  setDocumentLang(lang);
  try {
    await invoke('set_language', { lang });
  } catch {
    // The core keeps its former language; the page's texts change anyway.
  }
}

export function applyLanguage(): void {
  setDocumentLang(langStore.lang);
  invoke('set_language', { lang: langStore.lang }).catch(() => {});
}
