import { beforeEach, describe, expect, it } from 'vitest';
import { langStore } from '../lib/i18n.svelte';
import type { PackagePlan } from '../lib/types';
import {
  CHOICES_KEY,
  carriedPicks,
  chosenFamilyPhotos,
  defaultChoices,
  exportDialog,
  exportNotice,
  generationsOf,
  leftOutList,
  loadChoices,
  missingLine,
  morePagesToShow,
  packageOptions,
  pageCountText,
  planLine,
  saveChoices,
  sizeText,
  wheelZoom,
  withKind,
  zoomIn,
  zoomOut,
  type ExportChoices,
} from './export';

function memory(initial: string | null = null) {
  const values = new Map<string, string>();
  if (initial !== null) values.set(CHOICES_KEY, initial);
  return {
    getItem: (key: string) => values.get(key) ?? null,
    setItem: (key: string, value: string) => void values.set(key, value),
    values,
  };
}

function plan(over: Partial<PackagePlan> = {}): PackagePlan {
  return {
    persons: 12,
    families: 4,
    private: 0,
    omitted: 0,
    media: 0,
    media_bytes: 0,
    originals: 0,
    missing: [],
    left_out: [],
    base: 'Kwartierstaat Jan',
    files: ['Kwartierstaat Jan.pdf'],
    pdf_generations: 5,
    depth: 5,
    root_private: false,
    family_photos: [],
    ...over,
  };
}

// The texts are checked as the Dutch keys they are.
beforeEach(() => {
  langStore.lang = 'nl';
});

const choices = (over: Partial<ExportChoices> = {}): ExportChoices => ({ ...defaultChoices(), ...over });

describe('stored choices', () => {
  it('gives the defaults without a stored set or with unreadable JSON', () => {
    for (const stored of [null, '{not json', '[1,2]', '"text"']) {
      expect(loadChoices(memory(stored))).toEqual(defaultChoices());
    }
    const d = defaultChoices();
    expect([d.scope, d.gens, d.living, d.notes, d.pdf, d.ged7, d.target, d.pdf_opts.page_mode]).toEqual([
      'ancestors', 5, 'show', true, true, false, 'zip', 'fit',
    ]);
    expect(d.kinds).toEqual(['PORTRAIT', 'MEMORIAL_CARD', 'GRAVESTONE', 'HISTORICAL_DOCUMENT', 'FAMILY_PHOTO']);
  });

  it('lays the stored set over the defaults, pdf_opts member by member, and only "folder" as a folder', () => {
    const stored = JSON.stringify({ scope: 'all', ged7: true, pdf_opts: { chart: false }, target: 'file' });
    const loaded = loadChoices(memory(stored));
    expect(loaded.scope).toBe('all');
    expect(loaded.ged7).toBe(true);
    expect(loaded.pdf_opts).toEqual({ ...defaultChoices().pdf_opts, chart: false });
    expect(loaded.target).toBe('zip');
    expect(loadChoices(memory(JSON.stringify({ target: 'folder' }))).target).toBe('folder');
  });

  it('takes the default for a stored choice the view does not offer', () => {
    const stored = JSON.stringify({ scope: 'ANCESTORS', living: '', pdf_opts: { page_mode: 'Tile', map: false } });
    const loaded = loadChoices(memory(stored));
    expect([loaded.scope, loaded.living, loaded.pdf_opts.page_mode, loaded.pdf_opts.map]).toEqual([
      'ancestors', 'show', 'fit', false,
    ]);
    const kept = loadChoices(memory(JSON.stringify({ scope: 'both', living: 'omit', pdf_opts: { page_mode: 'tile' } })));
    expect([kept.scope, kept.living, kept.pdf_opts.page_mode]).toEqual(['both', 'omit', 'tile']);
  });

  it('stores every member in its order and reads back the same set', () => {
    const store = memory();
    const set = choices({ scope: 'both', html: true, target: 'folder', kinds: ['GRAVESTONE'] });
    saveChoices(set, store);
    const keys = Object.keys(JSON.parse(store.values.get(CHOICES_KEY) ?? '{}'));
    expect(keys).toEqual([
      'scope', 'gens', 'allGens', 'spouses', 'siblings', 'living', 'notes', 'pdf', 'ged551', 'ged7', 'html',
      'kinds', 'primary_only', 'originals', 'pdf_opts', 'target',
    ]);
    expect(loadChoices(store)).toEqual(set);
  });

  it('ignores a storage that refuses', () => {
    const refusing = { getItem: () => null, setItem: () => { throw new Error('full'); } };
    expect(() => saveChoices(defaultChoices(), refusing)).not.toThrow();
  });
});

describe('package options', () => {
  it.each([
    [{ gens: 7, allGens: false }, 7],
    [{ gens: null, allGens: false }, 1],
    [{ gens: 0, allGens: false }, 1],
    [{ gens: 7, allGens: true }, 0],
  ])('sends generations for %o as %i', (over, expected) => {
    expect(generationsOf(choices(over))).toBe(expected);
  });

  it('builds the record from the choices, the person, the trimmed name and the family photos', () => {
    const set = choices({ scope: 'family', spouses: true, ged551: true });
    const options = packageOptions(set, '@I1@', '  Familie Jansen ', 'folder', '/tmp/uit', ['@O2@']);
    expect(options).toMatchObject({
      scope: 'family', xref: '@I1@', generations: 5, spouses: true, ged551: true, target: 'folder',
      out_path: '/tmp/uit', base_name: 'Familie Jansen',
    });
    expect(options.pdf_opts).toEqual({ ...set.pdf_opts, family_photos: ['@O2@'] });
    expect(options.kinds).not.toBe(set.kinds);
    expect(packageOptions(set, null, '', 'zip', '', []).xref).toBe('');
  });

  it('adds a ticked kind at the end once and removes an unticked one', () => {
    expect(withKind(['PORTRAIT'], 'GRAVESTONE', true)).toEqual(['PORTRAIT', 'GRAVESTONE']);
    expect(withKind(['PORTRAIT', 'GRAVESTONE'], 'PORTRAIT', true)).toEqual(['PORTRAIT', 'GRAVESTONE']);
    expect(withKind(['PORTRAIT', 'GRAVESTONE'], 'PORTRAIT', false)).toEqual(['GRAVESTONE']);
  });

  it('keeps family-photo picks over a new plan, false for new photos, the same map for the same list', () => {
    const photo = (xref: string) => ({ xref, title: xref, date: '', tagged: 1 });
    const picks = new Map([['@O1@', true], ['@O2@', false]]);
    expect(carriedPicks(picks, plan({ family_photos: [photo('@O2@'), photo('@O1@')] }))).toBe(picks);
    const next = carriedPicks(picks, plan({ family_photos: [photo('@O3@'), photo('@O1@')] }));
    expect([...next]).toEqual([['@O3@', false], ['@O1@', true]]);
    expect(chosenFamilyPhotos(plan({ family_photos: [photo('@O3@'), photo('@O1@')] }), new Map([['@O1@', true], ['@O3@', true]]))).toEqual(['@O3@', '@O1@']);
  });
});

describe('plan summary', () => {
  it.each([
    [plan({ persons: 1, families: 1 }), false, '1 persoon, 1 gezin'],
    [plan({ private: 2, omitted: 1 }), false, '12 personen, 4 gezinnen · 2 afgeschermd · 1 weggelaten'],
    [plan({ media: 3, media_bytes: 2048 }), true, "12 personen, 4 gezinnen · 3 foto's en documenten, 2 kB"],
    [plan({ media: 3, originals: 2, media_bytes: 3 * 1024 * 1024 }), true, "12 personen, 4 gezinnen · 3 foto's en documenten (+ 2 originelen), 3.0 MB"],
  ])('reads %#', (p, withFiles, expected) => {
    expect(planLine(p, withFiles)).toBe(expected);
  });

  it('names at most three missing files', () => {
    expect(missingLine([])).toBe('');
    expect(missingLine(['a.jpg'])).toBe('1 bestand niet gevonden (gaat niet mee): a.jpg');
    expect(missingLine(['a', 'b', 'c', 'd'])).toBe('4 bestanden niet gevonden (gaan niet mee): a, b, c, …');
  });

  it('lists the values outside the tree folder, ten at most, in either language', () => {
    const values = Array.from({ length: 12 }, (_, i) => `../buiten/${i}.jpg`);
    expect(leftOutList(['/etc/passwd'])).toEqual({
      head: '1 bestand buiten de map van de stamboom gaat niet mee:',
      shown: ['/etc/passwd'],
      more: 0,
    });
    const many = leftOutList(values);
    expect(many.head).toBe('12 bestanden buiten de map van de stamboom gaan niet mee:');
    expect(many.shown).toEqual(values.slice(0, 10));
    expect(many.more).toBe(2);
    langStore.lang = 'en';
    expect(leftOutList(values).head).toBe('12 files outside the family tree folder are left out:');
  });

  it.each([
    [1_048_575, '1024 kB'],
    [1_048_576, '1.0 MB'],
    [10, '1 kB'],
    [0, '1 kB'],
  ])('shows %i bytes as %s', (bytes, text) => {
    expect(sizeText(bytes)).toBe(text);
  });
});

describe('export dialog', () => {
  it.each([
    [{ ged7: true, pdf: false }, 'Kwartierstaat Jan.gdz', 'gdz', 'zip'],
    [{ ged7: true, pdf: true }, 'Kwartierstaat Jan.zip', 'zip', 'zip'],
  ])('for %o proposes %s', (over, name, extension, target) => {
    const dialog = exportDialog(choices(over), plan());
    expect(dialog).toMatchObject({ kind: 'save', target, options: { defaultPath: name } });
    expect(dialog.options.filters?.[0].extensions).toEqual([extension]);
  });

  it('saves the one file of a folder plan, an index page under the base name', () => {
    const folder = choices({ target: 'folder', pdf: false, html: true });
    const html = exportDialog(folder, plan({ files: ['index.html'] }));
    expect(html).toEqual({
      kind: 'save',
      target: 'file',
      options: { defaultPath: 'Kwartierstaat Jan.html', filters: [{ name: 'HTML', extensions: ['html'] }] },
    });
    expect(exportDialog(folder, plan({ files: ['Jan.ged'] })).options.defaultPath).toBe('Jan.ged');
    expect(exportDialog(folder, plan({ files: ['Jan.ged'], media: 2 }))).toMatchObject({ kind: 'folder', target: 'folder' });
    expect(exportDialog(choices(), plan({ base: '' })).options.defaultPath).toBe('Virelda.zip');
  });
});

describe('texts and zoom', () => {
  it.each([
    [1, 0, 'Export klaar: {n} bestand'],
    [3, 0, 'Export klaar: {n} bestanden'],
    [1, 4, "Export klaar: {n} bestand en {m} foto's"],
    [3, 4, "Export klaar: {n} bestanden en {m} foto's"],
  ])('notices %i files and %i photos', (files, media, key) => {
    expect(exportNotice(files, media)[0]).toBe(key);
  });

  it('counts pages, the first 40 and the pedigree of "both"', () => {
    const images = (n: number) => Array.from({ length: n }, () => 'data:image/png;base64,');
    expect(pageCountText({ images: images(1), pages: 1, whole: true, cut_chart: null }, 'ancestors')).toBe('1 pagina');
    expect(pageCountText({ images: images(40), pages: 40, whole: true, cut_chart: null }, 'both')).toBe("40 pagina's, kwartierstaat");
    expect(pageCountText({ images: images(40), pages: 253, whole: true, cut_chart: null }, 'all')).toBe("253 pagina's, eerste 40");
    expect(pageCountText({ images: images(40), pages: 12480, whole: false, cut_chart: null }, 'all')).toBe("ongeveer 12480 pagina's, eerste 40");
  });

  it.each([
    [2, 1, false],
    [2, 2, false],
    [2, 6, true],
    [2, 12480, true],
    [40, 12480, false],
  ])('with %i pages drawn of %i, more are to be shown: %s', (drawn, pages, more) => {
    const images = Array.from({ length: drawn }, () => 'data:image/png;base64,');
    expect(morePagesToShow({ images, pages, whole: false, cut_chart: null })).toBe(more);
  });

  it('keeps the zoom between 30% and 400%', () => {
    expect(zoomIn(4)).toBe(4);
    expect(zoomOut(0.3)).toBe(0.3);
    expect(wheelZoom(1, -100)).toBeCloseTo(1.1);
    expect(wheelZoom(1, 100)).toBeCloseTo(1 / 1.1);
    expect(wheelZoom(3.9, -1)).toBe(4);
  });
});
