// Browser tests on a generated tree of thirty thousand persons: the person list
// shows its first rows before the rest, fills and searches, and while the page
// waits for the list, for saving, for the checks or for opening it shows that
// it is working; the checks are kept while the tree stays as it is. The page's calls are
// held at the server's door until the test lets them through, so that what
// shows while they are on their way is looked at as a state, not raced.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { closeSession, openSession, screenshot, showTree, stretched } from './harness.mjs';

const FAMILIES = 6000; // a father, a mother and three children each
const MALE = ['Adriaan', 'Bastiaan', 'Cornelis', 'Dirk', 'Evert', 'Frederik', 'Gerrit', 'Hendrik'];
const FEMALE = ['Aaltje', 'Barbara', 'Catharina', 'Dina', 'Elisabeth', 'Femke', 'Geertruida', 'Hilda'];
const SURNAMES = ['Aerts', 'Brouwer', 'Dekker', 'Everaert', 'Goossens', 'Hendrickx', 'Kuipers', 'Lemmens',
  'Mertens', 'Nijs', 'Peeters', 'Wouters'];
const PLACES = ['Brugge', 'Gent', 'Leuven', 'Mechelen', 'Hasselt', 'Tongeren', 'Ieper'];
const UNSEXED = 450; // persons without SEX: a finding each, more than the checks draw at once
const MONTHS = ['JAN', 'FEB', 'MAR', 'APR', 'MAY', 'JUN', 'JUL', 'AUG', 'SEP', 'OCT', 'NOV', 'DEC'];

// The tree as GEDCOM text, and each person's surname and birth place. No name
// or place is part of another, so a search for one finds exactly its bearers.
function largeTree() {
  const lines = ['0 HEAD', '1 GEDC', '2 VERS 7.0', '1 CHAR UTF-8'];
  const persons = [];
  const pick = (list, i) => list[i % list.length];
  const person = (sex, given, surname, birth, place, link) => {
    const xref = `@I${persons.push({ surname, place })}@`;
    lines.push(`0 ${xref} INDI`, `1 NAME ${given} /${surname}/`, `1 SEX ${sex}`, '1 BIRT',
      `2 DATE ${1 + (birth % 28)} ${pick(MONTHS, birth)} ${birth}`, `2 PLAC ${place}`, link);
    return xref;
  };
  for (let f = 1; f <= FAMILIES; f++) {
    const fam = `@F${f}@`;
    const surname = pick(SURNAMES, f * 7);
    const born = 1650 + (f % 300);
    const husband = person('M', pick(MALE, f), surname, born, pick(PLACES, f), `1 FAMS ${fam}`);
    const wife = person('F', pick(FEMALE, f * 3), pick(SURNAMES, f * 5 + 1), born + 2, pick(PLACES, f + 3), `1 FAMS ${fam}`);
    const children = [0, 1, 2].map((c) =>
      person(c === 1 ? 'F' : 'M', pick(c === 1 ? FEMALE : MALE, f + c), surname, born + 27 + 3 * c,
        pick(PLACES, f * 2 + c), `1 FAMC ${fam}`));
    lines.push(`0 ${fam} FAM`, `1 HUSB ${husband}`, `1 WIFE ${wife}`, ...children.map((c) => `1 CHIL ${c}`));
  }
  for (let i = 1; i <= UNSEXED; i++) {
    persons.push({ surname: 'Zonder', place: '' });
    lines.push(`0 @U${i}@ INDI`, `1 NAME Onbekend${i} /Zonder/`);
  }
  lines.push('0 TRLR');
  return { text: `${lines.join('\n')}\n`, persons };
}

const { text, persons } = largeTree();
let source;
let session;
let page;

const list = () => page.locator('.person-list');
const count = () => list().locator('.count');
const rows = () => list().locator('.row');
const listSign = () => list().getByRole('status', { name: 'Loading people…' });
const busySign = () => page.getByRole('status').filter({ hasText: 'Working…' });

// Holds the page's calls of `cmd` (those whose arguments pass `which`) until
// the answer is let through.
async function hold(cmd, which = () => true) {
  let letThrough;
  const gate = new Promise((resolve) => (letThrough = resolve));
  const match = (url) => url.pathname === `/invoke/${cmd}`;
  const handler = async (route) => {
    if (which(JSON.parse(route.request().postData() ?? '{}'))) await gate;
    await route.continue();
  };
  await page.route(match, handler);
  return async () => {
    letThrough();
    await page.unroute(match, handler);
  };
}

async function waitUntil(condition) {
  while (!condition()) await new Promise((resolve) => setTimeout(resolve, 50));
}

async function countIs(n) {
  await page.waitForFunction((want) => document.querySelector('.person-list .count')?.textContent === want, String(n));
}

before(async () => {
  source = mkdtempSync(join(tmpdir(), 'virelda-large-'));
  writeFileSync(join(source, 'large.ged'), text);
  session = await openSession({ tree: join(source, 'large.ged') });
  ({ page } = session);
  // A large tree on two busy cores: every step may take a good while longer.
  page.setDefaultTimeout(stretched(120000));
});

after(async () => {
  await closeSession(session);
  rmSync(source, { recursive: true, force: true });
});

test('the first list of a large tree shows that it is loading, then its rows and count', async () => {
  const release = await hold('list_persons');
  await showTree(session);
  await listSign().waitFor();
  await list().getByText('Loading people…').waitFor();
  assert.equal(await count().textContent(), '');
  assert.equal(await rows().count(), 0);
  assert.equal(await list().locator('.viewport').getAttribute('aria-busy'), 'true');
  await screenshot(page, 'large-01-loading');
  await release();
  await countIs(persons.length);
  await rows().first().waitFor();
  await listSign().waitFor({ state: 'detached' });
  assert.equal(await list().getByText('Loading people…').count(), 0);
  assert.equal(await list().locator('.viewport').getAttribute('aria-busy'), 'false');
  // The gazetteer starts loading once the tree is listed, before any map or place field asks.
  await waitUntil(() => session.sent.includes('geo_data_available'));
  await screenshot(page, 'large-02-listed');
});

test('a page load shows the first rows while the whole list is still on its way', async () => {
  const release = await hold('list_persons', (args) => args.limit === undefined);
  await page.reload();
  await rows().first().waitFor();
  // A screenful, not yet the count of the whole list, and the sign that it is still loading.
  assert.ok((await rows().count()) > 5);
  assert.equal(await count().textContent(), '');
  await listSign().waitFor();
  const firstRow = await rows().first().textContent();
  await screenshot(page, 'large-02b-first-rows');
  await release();
  await countIs(persons.length);
  await listSign().waitFor({ state: 'detached' });
  assert.equal(await rows().first().textContent(), firstRow);
});

test('a search keeps the rows on screen with a sign until its hits come, and clearing it lists everybody again', async () => {
  const search = page.getByPlaceholder('Search by name, place, year…');
  const firstRow = await rows().first().textContent();
  const cases = [
    ['Mertens', (p) => p.surname === 'Mertens'],
    ['leuven mertens', (p) => p.surname === 'Mertens' && p.place === 'Leuven'],
  ];
  for (const [query, matches] of cases) {
    const hits = persons.filter(matches).length;
    assert.ok(hits > 0 && hits < persons.length, query);
    const shownBefore = await count().textContent();
    const release = await hold('list_persons');
    await search.fill(query);
    await listSign().waitFor();
    assert.equal(await count().textContent(), shownBefore, query);
    assert.ok((await rows().count()) > 0, query);
    await screenshot(page, 'large-03-searching');
    await release();
    await countIs(hits);
    await listSign().waitFor({ state: 'detached' });
    for (const row of await rows().all()) assert.match(await row.textContent(), /MERTENS/, query);
  }
  await screenshot(page, 'large-04-found');
  await search.fill('');
  await countIs(persons.length);
  assert.equal(await rows().first().textContent(), firstRow);
});

test('saving, saving as and the checks show the busy sign until they are done', async () => {
  const copy = join(session.folder, 'copy.ged');
  const saveAs = () => {
    page.once('dialog', (dialog) => dialog.accept(copy));
    return page.getByRole('button', { name: 'Save as…' }).click();
  };
  const cases = [
    // name, the command held, how it starts, what shows once it is done
    ['save', 'save_gedcom', () => page.getByRole('button', { name: 'Save', exact: true }).click(),
      () => page.getByText(/^Saved \(/)],
    ['save-as', 'save_gedcom', saveAs, () => page.locator('.file-line strong', { hasText: 'copy.ged' })],
    ['checks', 'validate', () => page.locator('.tabs .tab', { hasText: 'Checks' }).click(),
      () => page.getByRole('button', { name: 'Check again' })],
  ];
  for (const [name, cmd, start, shownAfter] of cases) {
    const release = await hold(cmd);
    await start();
    await busySign().waitFor();
    assert.equal(await page.locator('.body').getAttribute('aria-busy'), 'true', name);
    await screenshot(page, `large-05-busy-${name}`);
    await release();
    await busySign().waitFor({ state: 'detached' });
    assert.equal(await page.locator('.body').getAttribute('aria-busy'), 'false', name);
    await shownAfter().waitFor();
  }
  assert.ok(existsSync(copy));
  await screenshot(page, 'large-06-checked');
});

test('the checks are kept while the tree is unchanged, and their rows drawn as they come into view', async () => {
  const checks = () => page.locator('.tabs .tab', { hasText: 'Checks' });
  const validations = () => session.sent.filter((c) => c === 'validate').length;
  const tableRows = () => page.locator('.checks table.list tbody tr');
  await checks().click();
  await tableRows().first().waitFor();
  const before = validations();
  await page.locator('.tabs .tab', { hasText: 'Person' }).click();
  await page.locator('.checks').waitFor({ state: 'detached' });
  await checks().click();
  await tableRows().first().waitFor();
  assert.equal(validations(), before);

  const all = Number(/\((\d+)\)/.exec(await page.getByRole('button', { name: /^All \(/ }).textContent())[1]);
  assert.ok(all >= UNSEXED);
  const drawn = await tableRows().count();
  assert.ok(drawn < all, `${drawn} of ${all}`);
  await tableRows().last().scrollIntoViewIfNeeded();
  await page.waitForFunction(
    (n) => document.querySelectorAll('.checks table.list tbody tr').length > n,
    drawn,
  );
  await screenshot(page, 'large-06b-checks-scrolled');

  // An edit is a change: the checks run again.
  await page.locator('.tabs .tab', { hasText: 'Person' }).click();
  await rows().first().click();
  await page.getByRole('button', { name: 'Edit', exact: true }).click();
  const given = page.getByLabel('Given names');
  await given.fill(`${await given.inputValue()} Karel`);
  await page.locator('.head').getByRole('button', { name: 'Save', exact: true }).click();
  await page.getByText('Person saved').waitFor();
  const validated = page.waitForResponse((r) => new URL(r.url()).pathname === '/invoke/validate');
  await checks().click();
  await validated;
  await tableRows().first().waitFor();
  assert.equal(validations(), before + 1);
  // Saved, so that opening a tree next asks nothing about unsaved changes.
  await page.getByRole('button', { name: 'Save', exact: true }).click();
  await page.getByText(/^Saved \(/).waitFor();
  await busySign().waitFor({ state: 'detached' });
});

test('opening a tree shows the busy sign, then the new list loading, then its rows', async () => {
  const open = await hold('open_gedcom');
  const listed = await hold('list_persons');
  page.once('dialog', (dialog) => dialog.accept(session.tree));
  await page.getByRole('button', { name: 'Open…' }).click();
  await busySign().waitFor();
  await open();
  await listSign().waitFor();
  // Nothing of the tree before stays on screen while the new one lists.
  assert.equal(await rows().count(), 0);
  assert.equal(await count().textContent(), '');
  await page.locator('.file-line strong', { hasText: 'large.ged' }).waitFor();
  await screenshot(page, 'large-07-opening');
  await listed();
  await countIs(persons.length);
  await busySign().waitFor({ state: 'detached' });
  assert.deepEqual(session.pageErrors, []);
});
