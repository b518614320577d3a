// Browser tests of the places view and the place field's suggestions, against
// `virelda-cmd --serve` on a copy of places.ged and the gazetteer that ships
// in resources/data. The tree's place texts give each status: "Gent" a sure
// proposal, "Batavia" a choice whose proposal carries its former name,
// "Amsterdam" a choice, "Qwxzplt" none, and two texts already in order.
//   VIRELDA_CMD, VIRELDA_UI_DIST, VIRELDA_SCREENSHOTS as for views.test.mjs
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { closeSession, invoke as invokeIn, openSession, screenshot, searchPersons, showTree } from './harness.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const GENT = '9000 Gent, Oost-Vlaanderen, BELGIUM';
const JAKARTA = 'Jakarta, Jakarta, INDONESIA';

let session;
let page;
let sent;

// Asks the core directly, beside the page, what the tree holds now.
const invoke = (cmd, args) => invokeIn(session, cmd, args);

const tab = (name) => page.locator('.tabs .tab', { hasText: name }).click();
const placeRow = (raw) => page.locator('.places tbody tr').filter({ has: page.getByRole('cell', { name: raw, exact: true }) });

before(async () => {
  session = await openSession({ tree: join(here, 'places.ged') });
  ({ page, sent } = session);
  await showTree(session);
});

after(() => closeSession(session));

test('the places view lists each text with its proposal and status', async () => {
  await tab('Places');
  await placeRow('Gent').waitFor();
  // "Unresolved" hides the texts already in order.
  const raws = await page.locator('.places tbody td.raw').allTextContents();
  assert.deepEqual(raws, ['Amsterdam', 'Batavia', 'Gent', 'Qwxzplt']);
  const pills = Object.fromEntries(
    await Promise.all(raws.map(async (raw) => [raw, await placeRow(raw).locator('.pill').textContent()])),
  );
  assert.deepEqual(pills, { Amsterdam: 'choice', Batavia: 'choice', Gent: 'certain', Qwxzplt: 'none' });
  await page.getByText('6 places · 2 fine').waitFor();

  // Only the sure proposal is chosen at first.
  assert.equal(await placeRow('Gent').getByRole('combobox').inputValue(), GENT);
  assert.equal(await placeRow('Amsterdam').getByRole('combobox').inputValue(), '');
  await page.getByRole('button', { name: 'Apply (1)' }).waitFor();

  await page.getByRole('button', { name: /^All/ }).click();
  await placeRow('Gent, België').waitFor();
  assert.equal(await placeRow('Gent, België').locator('.pill').textContent(), 'fine');
  // The mark for known coordinates is drawn by the page, not taken from an emoji font.
  assert.equal(await placeRow('Gent, België').getByRole('img', { name: 'coordinates known' }).count(), 1);
  assert.doesNotMatch(await page.locator('.places').innerText(), /\p{Extended_Pictographic}/u);
  await page.getByRole('button', { name: /^Unresolved/ }).click();
  await screenshot(page, 'places-01-list');
});

test('choosing a proposal, a former name and a typed suggestion, then applying renames in the tree', async () => {
  // A proposal that replaces an old name asks whether to keep it as a note.
  await placeRow('Batavia').getByRole('button', { name: `Suggestion: ${JAKARTA}` }).click();
  const keep = placeRow('Batavia').getByRole('checkbox');
  assert.equal(await keep.isChecked(), true);
  await placeRow('Batavia').getByText('is now called').waitFor();

  // The place field offers suggestions while typing; a click picks one.
  const field = placeRow('Qwxzplt').getByRole('combobox');
  await field.pressSequentially('Brug');
  const option = placeRow('Qwxzplt').getByRole('option', { name: /^8000 Brugge/ });
  await option.click();
  const brugge = await field.inputValue();
  assert.match(brugge, /^8000 Brugge, West-Vlaanderen, BELGIUM$/);
  await page.getByRole('button', { name: 'Apply (3)' }).waitFor();
  await screenshot(page, 'places-02-chosen');

  const start = sent.length;
  await page.getByRole('button', { name: 'Apply (3)' }).click();
  await page.getByText('3 spellings replaced').waitFor();
  await page.getByRole('button', { name: 'Apply (0)' }).waitFor();
  await placeRow('Amsterdam').waitFor();

  const jan = await invoke('get_person', { xref: '@I1@' });
  assert.equal(jan.events[0].place, GENT);
  assert.equal(jan.families[0].marriage.place, GENT);
  const marie = await invoke('get_person', { xref: '@I2@' });
  assert.equal(marie.residences.find((r) => r.phase === 'Adult').place, JAKARTA);
  assert.deepEqual(marie.notes.map((n) => n.text), ['original place name: Batavia']);
  const piet = await invoke('get_person', { xref: '@I3@' });
  assert.equal(piet.events[2].place, brugge);

  // The rename's own change of the tree leads to one reload, not two.
  const since = sent.slice(start);
  assert.equal(since.filter((c) => c === 'rename_places').length, 1);
  assert.equal(since.filter((c) => c === 'list_places').length, 1);

  const listed = (await invoke('list_places')).map((r) => [r.raw, r.count]);
  assert.deepEqual(listed, [
    [brugge, 1],
    [GENT, 3],
    ['Amsterdam', 1],
    ['Gent, België', 1],
    [JAKARTA, 1],
  ]);
  assert.deepEqual(await page.locator('.places tbody td.raw').allTextContents(), ['Amsterdam']);
  await screenshot(page, 'places-03-applied');
});

test('one undo takes the whole renaming back, and the view follows', async () => {
  await page.getByRole('button', { name: /Undo/ }).click();
  await placeRow('Qwxzplt').waitFor();
  assert.deepEqual(await page.locator('.places tbody td.raw').allTextContents(), ['Amsterdam', 'Batavia', 'Gent', 'Qwxzplt']);
  assert.equal((await invoke('get_person', { xref: '@I1@' })).events[0].place, 'Gent');
});

test('a text typed under Becomes stays over a change of language and a visit to another tab', async () => {
  const field = () => placeRow('Amsterdam').getByRole('combobox');
  await field().fill('1011 Amsterdam, Noord-Holland, NEDERLAND');
  await page.keyboard.press('Escape');
  await page.getByRole('button', { name: 'Apply (2)' }).waitFor();
  await page.getByLabel('Language').selectOption('nl');
  await page.getByRole('button', { name: 'Toepassen (2)' }).waitFor();
  await page.getByLabel('Taal').selectOption('en');
  await page.getByRole('button', { name: 'Apply (2)' }).waitFor();
  await tab('Person');
  await page.locator('.places').waitFor({ state: 'detached' });
  await tab('Places');
  await placeRow('Amsterdam').waitFor();
  assert.equal(await field().inputValue(), '1011 Amsterdam, Noord-Holland, NEDERLAND');
  await page.getByRole('button', { name: 'Apply (2)' }).waitFor();
  await field().fill('');
});

test('the person editor place field suggests while typing and keys pick the canonical text', async () => {
  const expected = await invoke('place_suggest', { query: 'Gen', hint: null });
  const gent = expected.findIndex((row) => row.name === 'Gent');
  assert.ok(gent >= 0, 'the gazetteer suggests Gent for "Gen"');

  await tab('Person');
  await searchPersons(page, 'Piet');
  await page.locator('.person-list .row', { hasText: 'Piet' }).first().click();
  await page.getByRole('button', { name: 'Edit', exact: true }).click();
  const field = page.locator('#p-BIRT');
  await field.fill('');
  await field.pressSequentially('8200 Gen');
  const options = page.locator('.place-field').getByRole('option');
  await options.first().waitFor();
  assert.deepEqual(
    await options.locator('.name').allTextContents(),
    expected.map((row) => (row.postcode ? `${row.postcode} ${row.name}` : row.name)),
  );
  assert.equal(await options.first().getAttribute('aria-selected'), 'true');
  await screenshot(page, 'places-04-suggestions');

  // Up from the first row wraps to the last; down again comes back round.
  await field.press('ArrowUp');
  assert.equal(await options.last().getAttribute('aria-selected'), 'true');
  for (let i = 0; i <= gent; i += 1) await field.press('ArrowDown');
  await field.press('Enter');
  assert.equal(await field.inputValue(), expected[gent].canonical);
  await options.first().waitFor({ state: 'detached' });
  await page.locator('.place-field .chip', { hasText: 'Oost-Vlaanderen' }).first().waitFor();

  // Escape closes the list and keeps the text; Enter then picks nothing.
  const death = page.locator('#p-DEAT');
  await death.fill('');
  await death.pressSequentially('Brug');
  await options.first().waitFor();
  await death.press('Escape');
  await options.first().waitFor({ state: 'detached' });
  await death.press('Enter');
  assert.equal(await death.inputValue(), 'Brug');
  // Enter alone takes the first row only when it is the one place meant:
  // not Amsterdam, which lies in two countries, but the one Oostende.
  await death.fill('');
  await death.pressSequentially('Amsterdam');
  await options.first().waitFor();
  await death.press('Enter');
  await options.first().waitFor({ state: 'detached' });
  assert.equal(await death.inputValue(), 'Amsterdam');
  const [oostende] = await invoke('place_suggest', { query: 'Oostende', hint: null });
  assert.ok(oostende.certain, JSON.stringify(oostende));
  await death.fill('');
  await death.pressSequentially('Oostende');
  await options.first().waitFor();
  await death.press('Enter');
  assert.equal(await death.inputValue(), oostende.canonical);
  await death.fill('Qwxzplt');

  await page.locator('.head').getByRole('button', { name: 'Save', exact: true }).click();
  await page.getByText('Person saved').waitFor();
  assert.equal((await invoke('get_person', { xref: '@I3@' })).events[0].place, expected[gent].canonical);
});
