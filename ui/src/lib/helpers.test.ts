import { beforeEach, describe, expect, it } from 'vitest';
import { type Transport, useTransport } from './bridge';
import {
  displayName,
  fileExtension,
  forgetThumbnails,
  keyed,
  kindLabel,
  lifePhaseLabel,
  lifeYears,
  storeChoice,
  storedChoice,
  thumbnailCached,
  whileCurrent,
} from './helpers';
import { langStore } from './i18n.svelte';

describe('displayName', () => {
  it.each([
    [{ given: 'Jan Pieter', surname: 'de Vries' }, 'DE VRIES Jan Pieter'],
    [{ given: 'Anna', surname: '' }, 'Anna'],
    [{ given: '', surname: 'Strauß' }, 'STRAUSS'],
    [{ given: '', surname: '' }, ''],
    [{ given: 'Joseph Patrick', surname: 'Kennedy', suffix: 'Jr.' }, 'KENNEDY Joseph Patrick Jr.'],
    [{ given: '', surname: 'Kennedy', suffix: 'III' }, 'KENNEDY III'],
  ])('%j', (person, expected) => {
    expect(displayName(person)).toBe(expected);
  });
});

// The years come from the core, which reads every form and calendar; the
// date texts themselves (a Hebrew year, a three-digit year) are not read here.
describe('lifeYears', () => {
  it.each([
    [1890, null, '1890'],
    [null, 1950, '–1950'],
    [975, 1337, '975–1337'],
    [null, null, ''],
  ])('%s / %s', (birth_year, death_year, expected) => {
    expect(lifeYears({ birth_year, death_year })).toBe(expected);
  });
  it('shows the years of a person row, not the years in its date texts', () => {
    const row = { birth: '@#DHEBREW@ 1 TSH 5780', death: 'ABT     975', birth_year: 2019, death_year: 975 };
    expect(lifeYears(row)).toBe('2019–975');
  });
});

describe('labels', () => {
  beforeEach(() => {
    langStore.lang = 'en';
  });

  it.each([
    ['', 'media'],
    [null, 'media'],
    ['DOCUMENT', 'historical document'],
    ['HISTORICAL_DOCUMENT', 'historical document'],
    ['PORTRAIT', 'portrait'],
    ['OTHER', 'OTHER'],
  ])('kind %s', (kind, label) => {
    expect(kindLabel(kind)).toBe(label);
  });

  it.each([
    ['Youth', 'Youth'],
    ['Senior', 'Senior'],
    ['Jeugd', 'Youth'],
  ])('phase %s', (phase, label) => {
    expect(lifePhaseLabel(phase)).toBe(label);
  });
});

describe('keyed', () => {
  it.each([
    [[], []],
    [['@F1@', '@F2@'], ['@F1@', '@F2@']],
    [['@F2@', '@F1@', '@F2@', '@F2@'], ['@F2@', '@F1@', '@F2@#2', '@F2@#3']],
    // A key that looks like a counted one stays apart from the counted repeat.
    [['@F2@#2', '@F2@', '@F2@'], ['@F2@#2', '@F2@', '@F2@#3']],
    [['@F2@', '@F2@', '@F2@#2'], ['@F2@', '@F2@#2', '@F2@#2#2']],
  ])('%j', (keys, expected) => {
    const rows = keys.map((fam) => ({ fam }));
    const out = keyed(rows, (r) => r.fam);
    expect(out.map((e) => e.key)).toEqual(expected);
    expect(out.map((e) => e.item)).toEqual(rows);
  });
});

describe('thumbnail cache', () => {
  it('asks once per path and size, keeps a failure as empty, and forgets by path', async () => {
    const asked: unknown[] = [];
    let fail = true;
    useTransport({
      invoke: async (_cmd: string, args: { path: string; max: number }) => {
        asked.push([args.path, args.max]);
        if (fail) throw 'kan foto niet lezen';
        return `data:${args.path}`;
      },
    } as unknown as Transport);
    expect(await thumbnailCached('/a.jpg')).toBe('');
    expect(await thumbnailCached('/a.jpg')).toBe('');
    fail = false;
    expect(await thumbnailCached('/a.jpg.old')).toBe('data:/a.jpg.old');
    forgetThumbnails('/a.jpg');
    expect(await thumbnailCached('/a.jpg')).toBe('data:/a.jpg');
    expect(await thumbnailCached('/a.jpg.old')).toBe('data:/a.jpg.old');
    expect(asked).toEqual([
      ['/a.jpg', 96],
      ['/a.jpg.old', 96],
      ['/a.jpg', 96],
    ]);
  });
});

describe('fileExtension', () => {
  it.each([
    ['images/Brief.pdf', 'PDF'],
    ['C:\\docs\\scan.v2.Tiff', 'TIFF'],
    ['a.dir/notes', ''],
    ['README', ''],
  ])('%s', (file, expected) => {
    expect(fileExtension(file)).toBe(expected);
  });
});

describe('stored choices', () => {
  const storage = (value: string | null, failing = false) => {
    const written: [string, string][] = [];
    return {
      written,
      getItem: () => {
        if (failing) throw new Error('denied');
        return value;
      },
      setItem: (key: string, v: string) => {
        if (failing) throw new Error('denied');
        written.push([key, v]);
      },
    };
  };

  it.each([
    ['all', 'all'],
    ['person', 'person'],
    ['ALL', 'person'],
    [null, 'person'],
  ])('stored %s reads as %s', (value, expected) => {
    expect(storedChoice('k', ['person', 'all'], 'person', storage(value))).toBe(expected);
  });

  it('falls back when the storage cannot be read, and ignores a refused write', () => {
    const broken = storage('all', true);
    expect(storedChoice('k', ['person', 'all'], 'person', broken)).toBe('person');
    expect(() => storeChoice('k', 'all', broken)).not.toThrow();
    const kept = storage(null);
    storeChoice('virelda.photos.show', 'all', kept);
    expect(kept.written).toEqual([['virelda.photos.show', 'all']]);
  });
});

describe('whileCurrent', () => {
  it.each([
    // outcome, still current when it arrives, answered, failed
    ['answer', true, ['rows'], []],
    ['answer', false, [], []],
    ['failure', true, [], ['gone']],
    ['failure', false, [], []],
  ] as const)('an %s, current at its arrival: %s', async (outcome, current, answered, failed) => {
    const got = { answered: [] as unknown[], failed: [] as unknown[] };
    const answer = outcome === 'answer' ? Promise.resolve('rows') : Promise.reject('gone');
    let newest = true;
    whileCurrent(
      answer,
      () => newest,
      (value) => got.answered.push(value),
      (error) => got.failed.push(error),
    );
    newest = current;
    await new Promise((resolve) => setTimeout(resolve));
    expect(got).toEqual({ answered, failed });
  });
});
