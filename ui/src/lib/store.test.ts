import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { langStore } from './i18n.svelte';
import { NOTICE_MS, UiStore } from './store.svelte';
import type { PersonRow, Status } from './types';

function status(path: string | null, migrated = 0): Status {
  return {
    path,
    file_name: path,
    dirty: false,
    can_undo: false,
    can_redo: false,
    individuals: 1,
    families: 0,
    media: 0,
    encoding: 'UTF-8',
    migrated,
    ages: 0,
    v551: false,
    findings: [],
  };
}

const row = { xref: '@I1@', given: 'An', surname: 'Smit' } as PersonRow;

function fakeCore() {
  const core = {
    current: status('/t/a.ged') as Status | null,
    personsFail: false,
    status: vi.fn(async () => {
      if (!core.current) throw 'geen bestand geopend';
      return core.current;
    }),
    listPersons: vi.fn(async (_query: string) => {
      if (core.personsFail) throw 'persoon niet gevonden';
      return [row];
    }),
  };
  return core;
}

describe('UiStore', () => {
  beforeEach(() => {
    vi.useFakeTimers();
    langStore.lang = 'en';
  });
  afterEach(() => vi.useRealTimers());

  it('run refreshes status, persons and counter, then tells the ok text', async () => {
    const core = fakeCore();
    const store = new UiStore(core);
    store.error = 'old';
    store.query = 'smit';
    const result = await store.run(async () => 'done', 'Persoon opgeslagen');
    expect(result).toBe('done');
    expect(store.error).toBe('');
    expect(store.status?.path).toBe('/t/a.ged');
    expect(core.listPersons).toHaveBeenCalledWith('smit');
    expect(store.persons).toEqual([row]);
    expect(store.version).toBe(1);
    expect(store.info).toBe('Person saved');
  });

  it.each([
    ['the command fails', async () => Promise.reject('persoon niet gevonden'), false],
    ['the person list fails after it', async () => null, true],
  ])('run gives no result and shows the error when %s', async (_name, action, personsFail) => {
    const core = fakeCore();
    core.personsFail = personsFail;
    const store = new UiStore(core);
    expect(await store.run(action)).toBeUndefined();
    expect(store.error).toBe('person not found');
    expect(store.version).toBe(0);
  });

  it('a result of null is told apart from a failure', async () => {
    const store = new UiStore(fakeCore());
    expect(await store.run(async () => null)).toBeNull();
  });

  it('a failed status read shows the start page without a banner', async () => {
    const core = fakeCore();
    core.current = null;
    const store = new UiStore(core);
    await store.changed();
    expect(store.status).toBeNull();
    expect(store.loaded).toBe(false);
    expect(store.error).toBe('');
    expect(core.listPersons).not.toHaveBeenCalled();
    expect(store.version).toBe(1);
  });

  it('tells about converted values once per opened tree', async () => {
    const core = fakeCore();
    const store = new UiStore(core);
    const notices: string[] = [];
    const refresh = async () => {
      store.info = '';
      await store.refreshStatus();
      notices.push(store.info);
    };
    core.current = status('/t/a.ged', 3);
    await refresh();
    await refresh(); // undo in the same tree
    core.current = status('/t/b.ged');
    await refresh();
    core.current = status('/t/a.ged', 3);
    await refresh();
    expect(notices).toEqual([
      '3 old tag values converted to English (PORTRET → PORTRAIT, …); save to keep that.',
      '',
      '',
      '3 old tag values converted to English (PORTRET → PORTRAIT, …); save to keep that.',
    ]);
  });

  it('a newer notice replaces the older and restarts its time', () => {
    const store = new UiStore(fakeCore());
    store.notify('Persoon opgeslagen');
    vi.advanceTimersByTime(NOTICE_MS - 100);
    store.notify('Gezin opgeslagen');
    vi.advanceTimersByTime(NOTICE_MS - 100);
    expect(store.info).toBe('Family saved');
    vi.advanceTimersByTime(100);
    expect(store.info).toBe('');
  });

  it.each([
    ['a text', 'bestand ontbreekt', 'file missing'],
    ['an Error', new Error('kan foto niet lezen'), 'cannot read photo'],
    ['an object with a message', { message: 'Unknown' }, 'Unknown'],
    ['anything else', 42, '42'],
  ])('fail shows %s', (_name, error, shown) => {
    const store = new UiStore(fakeCore());
    store.fail(error);
    expect(store.error).toBe(shown);
  });

  it('select changes the tab only when one is given', () => {
    const store = new UiStore(fakeCore());
    store.select('@I1@', 'boom');
    store.select('@I2@');
    expect([store.selected, store.tab]).toEqual(['@I2@', 'boom']);
  });
});
