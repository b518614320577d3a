import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { langStore } from './i18n.svelte';
import { FIRST_ROWS, NOTICE_MS, UiStore } from './store.svelte';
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
    revision: 1,
    findings: [],
  };
}

const row = { xref: '@I1@', given: 'An', surname: 'Smit' } as PersonRow;

function fakeCore() {
  const core = {
    current: status('/t/a.ged') as Status | null,
    personsFail: false,
    // The persons the tree holds now.
    present: new Set(['@I1@', '@I2@']),
    status: vi.fn(async () => {
      if (!core.current) throw 'geen bestand geopend';
      return core.current;
    }),
    listPersons: vi.fn(async (_query: string) => {
      if (core.personsFail) throw 'person not found';
      return [row];
    }),
    getPersonRow: vi.fn(async (xref: string) => {
      if (!core.present.has(xref)) throw `${xref} not found`;
      return { ...row, xref } as PersonRow;
    }),
    geoDataAvailable: vi.fn(async () => true),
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
    expect(core.listPersons).toHaveBeenCalledWith('smit', FIRST_ROWS);
    expect(store.persons).toEqual([row]);
    expect(store.version).toBe(1);
    expect(store.info).toBe('Person saved');
  });

  it.each([
    ['the command fails', async () => Promise.reject('person not found'), false],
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

  it('the newest word replaces the banner: a success the error before it, an error the notice', async () => {
    const store = new UiStore(fakeCore());
    store.fail('persoon niet gevonden');
    store.notify('Persoon opgeslagen');
    expect([store.error, store.info]).toEqual(['', 'Person saved']);
    store.fail('persoon niet gevonden');
    expect([store.error, store.info]).toEqual(['persoon niet gevonden', '']);
    // The notice taken away does not come back when the error is closed.
    store.error = '';
    vi.advanceTimersByTime(NOTICE_MS);
    expect(store.info).toBe('');
  });

  it('a selected person a change takes away is let go before the views hear of it, and shown again on return', async () => {
    const core = fakeCore();
    const store = new UiStore(core);
    await store.refreshStatus();
    store.select('@I2@');
    const seen: (string | null)[] = [];
    const versionAt = store.version;
    core.present.delete('@I2@'); // deleted
    await store.changed();
    seen.push(store.selected);
    core.present.add('@I2@'); // the deletion undone
    await store.changed();
    seen.push(store.selected);
    expect(seen).toEqual([null, '@I2@']);
    expect(store.version).toBe(versionAt + 2);

    // Another person picked meanwhile stays shown.
    core.present.delete('@I2@');
    await store.changed();
    store.select('@I1@');
    core.present.add('@I2@');
    await store.changed();
    expect(store.selected).toBe('@I1@');
    // A change of language is no change of the tree: nobody is looked up.
    core.getPersonRow.mockClear();
    await store.languageChanged();
    expect(core.getPersonRow).not.toHaveBeenCalled();
  });

  it.each([
    // The page's own texts are translated; the core's arrive worded already.
    ['a text of the page', 'Koppel eerst minstens één persoon aan een rechthoek.', 'Link at least one person to a rectangle first.'],
    ['a text of the core', 'file missing', 'file missing'],
    ['an Error', new Error('Kopiëren lukte niet. Selecteer de tekst en druk op Ctrl+C.'), 'Copying failed. Select the text and press Ctrl+C.'],
    ['an object with a message', { message: 'Unknown' }, 'Unknown'],
    ['anything else', 42, '42'],
  ])('fail shows %s', (_name, error, shown) => {
    const store = new UiStore(fakeCore());
    store.fail(error);
    expect(store.error).toBe(shown);
  });

  it('select changes the tab only when one is given; hand-overs switch to the photos', () => {
    const store = new UiStore(fakeCore());
    store.select('@I1@', 'boom');
    store.select('@I2@');
    expect([store.selected, store.tab]).toEqual(['@I2@', 'boom']);
    store.openPhotoFor('/p.jpg', '@I2@');
    expect([store.photoToOpen, store.tab]).toEqual([{ path: '/p.jpg', person: '@I2@' }, 'fotos']);
    store.tab = 'persoon';
    store.openFamilyPhoto('@O3@');
    expect([store.familyPhotoToOpen, store.tab]).toEqual(['@O3@', 'fotos']);
  });

  it('the person list shows the answer to the newest query, whatever order the answers come in', async () => {
    const core = fakeCore();
    const answers = new Map<string, { resolve: (rows: PersonRow[]) => void; reject: (e: unknown) => void }>();
    core.listPersons.mockImplementation(
      (query: string) => new Promise<PersonRow[]>((resolve, reject) => answers.set(query, { resolve, reject })),
    );
    const store = new UiStore(core);
    await store.refreshStatus();
    const hit = (given: string) => ({ ...row, given }) as PersonRow;

    store.query = 'smi';
    const older = store.refreshPersons();
    store.query = 'smit';
    const newer = store.refreshPersons();
    expect([store.listing, store.personsListed]).toEqual([true, false]);
    answers.get('smit')!.resolve([hit('Jan')]);
    await newer;
    expect([store.listing, store.personsListed]).toEqual([false, true]);
    answers.get('smi')!.resolve([hit('Jan'), hit('Piet')]);
    await older;
    expect([store.persons, store.listedQuery, store.listing]).toEqual([[hit('Jan')], 'smit', false]);

    // An older call that fails neither shows nor reports anything; the newest one's failure does.
    store.query = 'a';
    const failing = store.refreshPersons();
    store.query = 'an';
    const last = store.refreshPersons();
    answers.get('a')!.reject('persoon niet gevonden');
    await expect(failing).resolves.toBeUndefined();
    // Until the newest answer is in, the rows of the previous one stay, marked as being listed.
    expect([store.persons, store.listing]).toEqual([[hit('Jan')], true]);
    answers.get('an')!.reject('persoon niet gevonden');
    await expect(last).rejects.toBe('persoon niet gevonden');
    expect([store.persons, store.listedQuery, store.listing]).toEqual([[hit('Jan')], 'smit', false]);
  });

  it('a list not yet on screen shows its first rows before the rest, then loads the gazetteer once', async () => {
    const core = fakeCore();
    const people = Array.from({ length: FIRST_ROWS + 50 }, (_, i) => ({ ...row, xref: `@I${i}@` }) as PersonRow);
    const rest = deferred<PersonRow[]>();
    core.listPersons.mockImplementation(async (_query: string, limit?: number) =>
      limit === undefined ? rest.promise : people.slice(0, limit),
    );
    const store = new UiStore(core);
    await store.refreshStatus();
    let shownAt = -1;
    const listed = store.refreshPersons(() => (shownAt = store.persons.length));
    await vi.waitFor(() => expect(store.persons.length).toBe(FIRST_ROWS));
    expect([shownAt, store.personsListed, store.listing]).toEqual([FIRST_ROWS, false, true]);
    expect(core.geoDataAvailable).not.toHaveBeenCalled();
    rest.resolve(people);
    await listed;
    expect([store.persons, store.personsListed, store.listing]).toEqual([people, true, false]);
    // A later listing asks for the whole list at once, and the gazetteer is not asked again.
    await store.refreshPersons();
    expect(core.listPersons.mock.calls).toEqual([['', FIRST_ROWS], [''], ['']]);
    expect(core.geoDataAvailable).toHaveBeenCalledTimes(1);
  });

  it('a save reads no person again, an edit of one person only their row, put in its place', async () => {
    const core = fakeCore();
    const person = (xref: string, given: string, surname: string) => ({ ...row, xref, given, surname }) as PersonRow;
    const rows = [person('@I1@', 'An', 'Aerts'), person('@I2@', 'Bert', 'Aerts'), person('@I3@', 'Cor', 'Smit')];
    core.listPersons.mockImplementation(async () => rows);
    const store = new UiStore(core);
    await store.changed();
    core.listPersons.mockClear();
    const edited = new Map<string, PersonRow>();
    core.getPersonRow.mockImplementation(async (xref: string) => edited.get(xref)!);
    const order = () => store.persons.map((p) => `${p.xref} ${p.given}`);

    await store.run(async () => 'saved', undefined, 'status');
    expect([core.listPersons, core.getPersonRow].map((f) => f.mock.calls.length)).toEqual([0, 0]);
    expect(store.version).toBe(2);

    edited.set('@I2@', person('@I2@', 'Berta', 'Aerts'));
    await store.run(async () => null, undefined, { person: '@I2@' });
    expect(order()).toEqual(['@I1@ An', '@I2@ Berta', '@I3@ Cor']);
    edited.set('@I1@', person('@I1@', 'An', 'Zwart'));
    await store.run(async () => null, undefined, { person: '@I1@' });
    expect(order()).toEqual(['@I2@ Berta', '@I3@ Cor', '@I1@ An']);
    expect(core.listPersons).not.toHaveBeenCalled();

    // The hits of a search may change with the edit: the search is asked again.
    store.query = 'aerts';
    await store.refreshPersons();
    await store.run(async () => null, undefined, { person: '@I2@' });
    expect(core.listPersons.mock.calls).toEqual([['aerts'], ['aerts']]);
  });

  it('another tree shows none of the previous rows, and is not listed until its own answer is in', async () => {
    const core = fakeCore();
    const store = new UiStore(core);
    await store.changed();
    expect([store.persons, store.personsListed]).toEqual([[row], true]);
    const list = deferred<PersonRow[]>();
    core.listPersons.mockImplementation(() => list.promise);
    store.treeOpened(status('/t/b.ged'));
    expect([store.persons, store.personsListed]).toEqual([[], false]);
    const refreshed = store.changed();
    await vi.waitFor(() => expect(store.listing).toBe(true));
    const other = { ...row, xref: '@I9@' } as PersonRow;
    list.resolve([other]);
    await refreshed;
    expect([store.persons, store.personsListed, store.listing]).toEqual([[other], true, false]);
  });

  it('is busy while any piece of work runs, until the last ends, whether it succeeds or fails', async () => {
    const store = new UiStore(fakeCore());
    const first = deferred<string>();
    const second = deferred<string>();
    const both = [store.working(() => first.promise), store.working(() => second.promise)];
    expect(store.busy).toBe(true);
    first.resolve('klaar');
    await expect(both[0]).resolves.toBe('klaar');
    expect(store.busy).toBe(true);
    second.reject('kapot');
    await expect(both[1]).rejects.toBe('kapot');
    expect(store.busy).toBe(false);
  });

  it.each([
    ['succeeds', false],
    ['fails', true],
  ])('run is busy through the command and the refresh after it when the refresh %s', async (_name, fails) => {
    const core = fakeCore();
    const list = deferred<PersonRow[]>();
    core.listPersons.mockImplementation(() => list.promise);
    const store = new UiStore(core);
    const command = deferred<string>();
    const done = store.run(() => command.promise);
    expect(store.busy).toBe(true);
    command.resolve('klaar');
    await vi.waitFor(() => expect(core.listPersons).toHaveBeenCalled());
    expect(store.busy).toBe(true);
    if (fails) list.reject('persoon niet gevonden');
    else list.resolve([row]);
    expect(await done).toBe(fails ? undefined : 'klaar');
    expect(store.busy).toBe(false);
  });

  it('opening another tree forgets the previous one; the views start afresh with the new version', async () => {
    const core = fakeCore();
    const store = new UiStore(core);
    store.select('@I1@');
    store.issues = [];
    store.openForm = openForm(false, true);
    core.current = status('/t/b.ged');
    store.treeOpened(status('/t/b.ged'));
    expect([store.selected, store.issues, store.openForm, store.treeCount]).toEqual([null, null, null, 0]);
    await store.changed();
    expect([store.treeCount, store.version]).toEqual([1, 1]);
    await store.changed(); // an edit in the new tree
    expect([store.treeCount, store.version]).toEqual([1, 2]);
  });
});

function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

// An open form with or without changes whose apply succeeds or fails.
function openForm(changed: boolean, applies: boolean) {
  return { changed: () => changed, apply: vi.fn(async () => applies), discard: vi.fn() };
}

describe('UiStore with an open form', () => {
  it.each([
    // changed, applies, choice, selected afterwards, applied, discarded
    [true, true, 'keep', '@I1@', 0, 0],
    [true, true, 'apply', '@I2@', 1, 0],
    [true, false, 'apply', '@I1@', 1, 0],
    [true, true, 'discard', '@I2@', 0, 1],
  ] as const)('a changed form (applies: %s) and the choice %s', async (changed, applies, choice, selected, applied, discarded) => {
    const store = new UiStore(fakeCore());
    store.select('@I1@');
    const form = openForm(changed, applies);
    store.openForm = form;
    store.select('@I2@', 'persoon');
    expect(store.selected).toBe('@I1@');
    expect(store.pendingPick).toEqual({ xref: '@I2@', tab: 'persoon' });
    await store.resolvePick(choice);
    expect(store.pendingPick).toBeNull();
    expect(store.selected).toBe(selected);
    expect(form.apply).toHaveBeenCalledTimes(applied);
    expect(form.discard).toHaveBeenCalledTimes(discarded);
  });

  it.each([
    ['an unchanged form', openForm(false, true), '@I2@'],
    ['the same person again', openForm(true, true), '@I1@'],
  ])('%s needs no question', (_name, form, pick) => {
    const store = new UiStore(fakeCore());
    store.select('@I1@');
    store.openForm = form;
    store.select(pick);
    expect(store.pendingPick).toBeNull();
    expect(store.selected).toBe(pick);
  });

  it.each([
    // choice, tab afterwards, applied, discarded
    ['keep', 'persoon', 0, 0],
    ['apply', 'plaatsen', 1, 0],
    ['discard', 'plaatsen', 0, 1],
  ] as const)('another tab with a changed form open asks first; the choice %s', async (choice, tab, applied, discarded) => {
    const store = new UiStore(fakeCore());
    store.select('@I1@', 'persoon');
    const form = openForm(true, true);
    store.openForm = form;
    store.showTab('persoon'); // the tab it is on
    expect(store.pendingPick).toBeNull();
    store.showTab('plaatsen');
    expect([store.tab, store.pendingPick]).toEqual(['persoon', { xref: '@I1@', tab: 'plaatsen' }]);
    await store.resolvePick(choice);
    expect([store.tab, store.selected]).toEqual([tab, '@I1@']);
    expect(form.apply).toHaveBeenCalledTimes(applied);
    expect(form.discard).toHaveBeenCalledTimes(discarded);
  });

  it.each([
    // choice, tab afterwards, handed over, applied
    ['keep', 'persoon', null, 0],
    ['apply', 'fotos', '@O3@', 1],
  ] as const)('a family photo opened over a changed form asks first; the choice %s', async (choice, tab, handed, applied) => {
    const store = new UiStore(fakeCore());
    store.select('@I1@', 'persoon');
    const form = openForm(true, true);
    store.openForm = form;
    store.openFamilyPhoto('@O3@');
    expect([store.tab, store.familyPhotoToOpen, store.pendingPick === null]).toEqual(['persoon', null, false]);
    await store.resolvePick(choice);
    expect([store.tab, store.familyPhotoToOpen, store.selected]).toEqual([tab, handed, '@I1@']);
    expect(form.apply).toHaveBeenCalledTimes(applied);
  });

  it('another tab with an unchanged form goes there at once', () => {
    const store = new UiStore(fakeCore());
    store.select('@I1@', 'persoon');
    store.openForm = openForm(false, true);
    store.showTab('kaart');
    expect([store.tab, store.pendingPick]).toEqual(['kaart', null]);
  });

  it.each([
    // changed, applies, result, applied
    [false, true, true, 0],
    [true, true, true, 1],
    [true, false, false, 1],
  ])('saving first applies a form (changed: %s, applies: %s)', async (changed, applies, result, applied) => {
    const store = new UiStore(fakeCore());
    const form = openForm(changed, applies);
    store.openForm = form;
    expect(await store.applyOpenForm()).toBe(result);
    expect(form.apply).toHaveBeenCalledTimes(applied);
  });

  it('saving without an open form goes ahead', async () => {
    expect(await new UiStore(fakeCore()).applyOpenForm()).toBe(true);
  });
});
