import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { type Transport, useTransport } from './bridge';
import { langStore, plural, setLanguage, storedLanguage, translate, UI_TEXTS } from './i18n.svelte';

function memoryStorage(initial: Record<string, string> = {}) {
  const data = new Map(Object.entries(initial));
  return { getItem: (k: string) => data.get(k) ?? null, setItem: (k: string, v: string) => void data.set(k, v), data };
}

describe('translate', () => {
  afterEach(() => {
    langStore.lang = 'en';
  });

  it.each([
    ['en', 'Geopend: {pad}', { pad: '/x/a.ged' }, 'Opened: /x/a.ged'],
    ['nl', 'Geopend: {pad}', { pad: '/x/a.ged' }, 'Geopend: /x/a.ged'],
    ['en', 'Persoon', undefined, 'Person'],
    ['en', 'not a key {n}', { n: 3 }, 'not a key 3'],
    ['en', 'Back-up gemaakt: {naam} ({mb} MB, {n} foto\'s).', { naam: 'b.zip', n: 2 }, 'Backup made: b.zip ({mb} MB, 2 photos).'],
    // The core words its own texts; the page keeps no table of them.
    ['en', 'geen bestand geopend', undefined, 'geen bestand geopend'],
  ] as const)('%s: %s', (lang, key, values, expected) => {
    langStore.lang = lang;
    expect(translate(key, values)).toBe(expected);
  });

  it('keeps placeholders alike in both languages', () => {
    const names = (text: string) => [...text.matchAll(/\{(\w+)\}/g)].map((m) => m[1]).sort();
    const mismatched = [...UI_TEXTS].filter(([nl, en]) => names(nl).join() !== names(en).join());
    expect(mismatched).toEqual([]);
    expect(UI_TEXTS.get('Straat en nummer\nPostcode en gemeente')).toBe('Street and number\nPostcode and town');
  });

  it.each([
    [0, '0 people'],
    [1, '1 person'],
    [2, '2 people'],
  ])('plural with %i', (n, expected) => {
    expect(plural(n, '{n} persoon', '{n} personen')).toBe(expected);
  });
});

describe('language choice', () => {
  it.each([
    [{ 'virelda.lang': 'nl' }, 'nl'],
    [{ 'virelda.lang': 'en' }, 'en'],
    [{ 'virelda.lang': 'de' }, 'en'],
    [{}, 'en'],
  ])('stored %j starts as %s', (stored, lang) => {
    expect(storedLanguage(memoryStorage(stored))).toBe(lang);
  });

  it('starts in English when storage cannot be read', () => {
    const broken = {
      getItem: () => {
        throw new Error('denied');
      },
      setItem: () => {},
    };
    expect(storedLanguage(broken)).toBe('en');
  });

  describe('setLanguage', () => {
    const sent: unknown[] = [];
    let storage: ReturnType<typeof memoryStorage>;
    beforeEach(() => {
      sent.length = 0;
      storage = memoryStorage();
      (globalThis as Record<string, unknown>).localStorage = storage;
      useTransport({
        invoke: async (cmd: string, args: unknown) => {
          sent.push([cmd, args]);
          throw 'core refused';
        },
      } as unknown as Transport);
    });
    afterEach(() => {
      delete (globalThis as Record<string, unknown>).localStorage;
      langStore.lang = 'en';
    });

    it('stores the choice and tells the core, ignoring its failure', async () => {
      await setLanguage('nl');
      expect(langStore.lang).toBe('nl');
      expect(storage.data.get('virelda.lang')).toBe('nl');
      expect(sent).toEqual([['set_language', { lang: 'nl' }]]);
    });

    it('holds a start-up hint for this run only', async () => {
      await setLanguage('nl', false);
      expect(langStore.lang).toBe('nl');
      expect(storage.data.has('virelda.lang')).toBe(false);
    });
  });
});
