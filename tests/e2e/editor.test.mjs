// Browser tests of the person editor and the person list on editor.ged: a
// person linked twice to the same parents' family, a father whose family is
// listed twice with each child twice, a name too long for its row, and enough
// persons that the list scrolls. The keyboard shortcuts, saving and picking
// another person while the form or a note holds typing.
//   VIRELDA_CMD, VIRELDA_UI_DIST, VIRELDA_SCREENSHOTS as for views.test.mjs
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { closeSession, invoke as invokeIn, openSession, screenshot, searchPersons, showTree } from './harness.mjs';

const here = dirname(fileURLToPath(import.meta.url));
let session;
let page;
let sent;
let pageErrors;

// Asks the core directly, beside the page, what the tree holds now.
const invoke = (cmd, args) => invokeIn(session, cmd, args);

const search = () => page.getByPlaceholder('Search by name, place, year…');
const listRow = (name) => page.locator('.person-list .row', { hasText: name });
const heading = (name) => page.getByRole('heading', { name });
const editButton = () => page.getByRole('button', { name: 'Edit', exact: true });
const givenNames = () => page.getByLabel('Given names');

// The list draws only the rows in sight: a search brings the person into it.
async function pick(name, query = name) {
  await searchPersons(page, query);
  await listRow(name).click();
  // The person's page loads after the click; an Edit pressed before it shows
  // would open the form of the person shown before.
  await page.getByRole('heading', { name: new RegExp(`\\b${name}\\b`) }).first().waitFor();
}

before(async () => {
  session = await openSession({ tree: join(here, 'editor.ged') });
  ({ page, sent, pageErrors } = session);
  await showTree(session);
});

after(() => closeSession(session));

test('links the file repeats show as often as the file has them, and the view follows each pick', async () => {
  await pick('Els');
  await heading(/PEETERS Els/).waitFor();
  // Jan: his parents' family twice, his sister twice in it.
  await pick('Jan');
  await heading(/PEETERS Jan/).waitFor();
  const parents = page.locator('.card', { hasText: 'Parents and siblings' }).locator('.block');
  await parents.nth(1).waitFor();
  assert.equal(await parents.count(), 2);
  assert.equal(await parents.first().locator('.person-link', { hasText: 'Els' }).count(), 2);
  assert.match(await page.locator('table.facts').innerText(), /1901/);
  await screenshot(page, 'editor-01-repeated-links');
  // Karel: his family twice, each with both children twice.
  await pick('Karel');
  await heading(/PEETERS Karel/).waitFor();
  const families = page.locator('.card', { hasText: 'Partners and children' }).locator('.block');
  await families.nth(1).waitFor();
  assert.equal(await families.count(), 2);
  assert.equal(await families.first().locator('.person-link').count(), 5); // the partner and four children
  await pick('Els');
  await heading(/PEETERS Els/).waitFor();
  assert.deepEqual(pageErrors, []);
});

test('Ctrl+Z in the search box takes back the typing, not the saved edit', async () => {
  await pick('Jan');
  await editButton().click();
  const year = page.locator('.event').first().getByLabel('Year');
  await year.fill('1902');
  await page.locator('.head').getByRole('button', { name: 'Save', exact: true }).click();
  await page.getByText('Person saved').waitFor();
  await editButton().waitFor();
  const undos = sent.filter((c) => c === 'undo').length;
  await search().click();
  await search().pressSequentially('Peeters');
  await page.keyboard.press('Control+z');
  await page.waitForFunction(() => document.querySelector('.person-list .search input').value !== 'Peeters');
  await page.waitForTimeout(300);
  assert.equal(sent.filter((c) => c === 'undo').length, undos);
  assert.match(await page.locator('table.facts').innerText(), /1902/);
  assert.equal((await invoke('get_person', { xref: '@I1@' })).events[0].date, '1902');
  // Away from a field the shortcut undoes the tree as before.
  await page.locator('.head h2').click();
  await page.keyboard.press('Control+z');
  await page.locator('table.facts', { hasText: '1901' }).waitFor();
});

test('Ctrl+S with the form open saves what the form shows', async () => {
  await pick('Jan');
  await editButton().click();
  await givenNames().fill('Jan Baptist');
  await page.keyboard.press('Control+s');
  await page.getByText('Saved (').waitFor();
  assert.match(readFileSync(session.tree, 'utf8'), /1 NAME Jan Baptist \/Peeters\//);
  await heading(/PEETERS Jan Baptist/).waitFor();
  await editButton().waitFor();
});

test('picking another person while editing asks: keep editing, discard or apply', async () => {
  const dialog = page.getByRole('alertdialog', { name: 'Changes not applied' });
  await pick('Karel', 'Peeters');
  await editButton().click();
  await givenNames().fill('Carolus');

  // Keep editing: the same person, the typing still there.
  await listRow('Els').click();
  await dialog.waitFor();
  await screenshot(page, 'editor-02-unapplied-form');
  await dialog.getByRole('button', { name: 'Keep editing' }).click();
  await dialog.waitFor({ state: 'detached' });
  assert.equal(await givenNames().inputValue(), 'Carolus');
  await heading(/PEETERS Karel/).waitFor();

  // Discard: the other person, nothing sent.
  const updates = sent.filter((c) => c === 'update_person').length;
  await listRow('Els').click();
  await dialog.getByRole('button', { name: 'Discard' }).click();
  await heading(/PEETERS Els/).waitFor();
  assert.equal(sent.filter((c) => c === 'update_person').length, updates);
  assert.equal((await invoke('get_person', { xref: '@I2@' })).given, 'Karel');

  // Apply: the typing goes into the tree, then the other person shows.
  await pick('Karel', 'Peeters');
  await editButton().click();
  await givenNames().fill('Carl');
  await listRow('Els').click();
  await dialog.getByRole('button', { name: 'Apply' }).click();
  await heading(/PEETERS Els/).waitFor();
  assert.equal((await invoke('get_person', { xref: '@I2@' })).given, 'Carl');
  await listRow('Carl').waitFor();
});

test('another tab while editing asks first, and keeps or applies the typing', async () => {
  const dialog = page.getByRole('alertdialog', { name: 'Changes not applied' });
  const tab = (name) => page.locator('.tabs .tab', { hasText: name });
  await pick('Mira');
  await editButton().click();
  await givenNames().fill('Miranda');

  // Keep editing: still the person tab, the typing still there.
  await tab('Places').click();
  await dialog.waitFor();
  await dialog.getByRole('button', { name: 'Keep editing' }).click();
  await dialog.waitFor({ state: 'detached' });
  await page.locator('.tabs .tab.active', { hasText: 'Person' }).waitFor();
  assert.equal(await givenNames().inputValue(), 'Miranda');

  // Apply: the typing goes into the tree, then the other tab shows.
  await tab('Tree').click();
  await dialog.getByRole('button', { name: 'Apply' }).click();
  await page.locator('.tabs .tab.active', { hasText: 'Tree' }).waitFor();
  assert.equal((await invoke('get_person', { xref: '@I3@' })).given, 'Miranda');

  // Without typing in the form the tab changes at once.
  await tab('Person').click();
  await editButton().click();
  await tab('Places').click();
  await page.locator('.tabs .tab.active', { hasText: 'Places' }).waitFor();
  assert.equal(await dialog.count(), 0);
  await tab('Person').click();
  await editButton().waitFor();
});

test('the free-input button stays in the card, and a whole date typed in the year box stays readable', async () => {
  await pick('Els');
  await editButton().click();
  const card = await page.locator('.card').filter({ has: page.getByRole('heading', { name: 'Details' }) }).boundingBox();
  const buttons = page.locator('.event').getByTitle('Free input (e.g. BET … AND …)');
  assert.equal(await buttons.count(), 4);
  for (const box of await buttons.evaluateAll((els) => els.map((e) => e.getBoundingClientRect().toJSON()))) {
    assert.ok(box.right <= card.x + card.width, `the … button ends at ${box.right}, the card at ${card.x + card.width}`);
  }
  const year = page.locator('.event').nth(1).getByLabel('Year');
  await year.pressSequentially('30/02/1819');
  const widths = await year.evaluate((e) => [e.scrollWidth, e.clientWidth]);
  assert.ok(widths[0] <= widths[1], `the typed date needs ${widths[0]} px, the box shows ${widths[1]}`);
  await screenshot(page, 'editor-03-date-fields');
  await page.getByRole('button', { name: 'Cancel', exact: true }).click();
});

test('a long name keeps to its row, cut short with an ellipsis', async () => {
  await searchPersons(page, 'Oostenrijk');
  const row = listRow('Maria Theresia');
  await row.waitFor();
  // A new search scrolls the list back to the top, which moves the row: both
  // boxes are measured in one go, once that scroll has been drawn.
  await page.waitForFunction(() => document.querySelector('.person-list .viewport').scrollTop === 0);
  const name = row.locator('.name');
  const [rowBox, nameBox] = await name.evaluate(async (e) => {
    await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));
    return [e.closest('.row'), e].map((x) => x.getBoundingClientRect().toJSON());
  });
  assert.ok(nameBox.y >= rowBox.y && nameBox.y + nameBox.height <= rowBox.y + rowBox.height, 'the name leaves its row');
  assert.ok(nameBox.x + nameBox.width <= rowBox.x + rowBox.width, 'the name runs past its row');
  const [scroll, client] = await name.evaluate((e) => [e.scrollWidth, e.clientWidth]);
  assert.ok(scroll > client, 'the name is not cut');
  assert.equal(await name.evaluate((e) => getComputedStyle(e).textOverflow), 'ellipsis');
  await screenshot(page, 'editor-04-long-name');
});

test('a new search shows its hits from the top', async () => {
  await searchPersons(page, 'Aerts');
  await listRow('Adriaan').waitFor();
  const viewport = page.locator('.person-list .viewport');
  await viewport.evaluate((e) => (e.scrollTop = e.scrollHeight));
  await listRow('Zeno').click();
  await heading(/AERTS Zeno/).waitFor();
  assert.ok((await viewport.evaluate((e) => e.scrollTop)) > 0);
  // Every name holds an e: as many hits as before, and the first in sight.
  await searchPersons(page, 'e');
  await page.waitForFunction(() => document.querySelector('.person-list .count').textContent.trim() === '31');
  await page.waitForFunction(() => document.querySelector('.person-list .viewport').scrollTop === 0);
  await listRow('Adriaan').waitFor();
  assert.ok(await listRow('Adriaan').isVisible());
});

test('Ctrl+S with a note typed and not saved saves the note too', async () => {
  await pick('Els');
  await page.getByRole('button', { name: '+ Note' }).click();
  await page.getByPlaceholder('New note').fill('Gevonden in het parochieregister.');
  await page.keyboard.press('Control+s');
  await page.getByText('Saved (').waitFor();
  assert.match(readFileSync(session.tree, 'utf8'), /Gevonden in het parochieregister\./);
  assert.deepEqual(
    (await invoke('get_person', { xref: '@I4@' })).notes.map((n) => n.text),
    ['Gevonden in het parochieregister.'],
  );
  assert.equal(await page.getByRole('button', { name: 'Save note' }).count(), 0);
});

test('picking another person with a note typed asks first, as for the form', async () => {
  const dialog = page.getByRole('alertdialog', { name: 'Changes not applied' });
  await pick('Els', 'Peeters');
  const note = page.locator('.card', { hasText: 'Notes' }).locator('textarea').first();
  await note.fill('Gevonden in het doopregister.');

  // Keep editing: the same person, the typing still there.
  await listRow('Jan').click();
  await dialog.waitFor();
  await dialog.getByRole('button', { name: 'Keep editing' }).click();
  await dialog.waitFor({ state: 'detached' });
  assert.equal(await note.inputValue(), 'Gevonden in het doopregister.');

  // Apply: the note goes into the tree, then the other person shows.
  await listRow('Jan').click();
  await dialog.getByRole('button', { name: 'Apply' }).click();
  await heading(/PEETERS Jan/).waitFor();
  assert.deepEqual(
    (await invoke('get_person', { xref: '@I4@' })).notes.map((n) => n.text),
    ['Gevonden in het doopregister.'],
  );
});

test('a typed residence stays over a change of language, is asked about before another person, and Ctrl+S saves it', async () => {
  const dialog = page.getByRole('alertdialog', { name: 'Changes not applied' });
  // Youth's place, the first field with this hint while the form is closed.
  const youth = () => page.getByPlaceholder('8200 Sint-Michiels, West-Vlaanderen, BELGIUM').first();
  await pick('Els', 'Peeters');
  await youth().fill('Hyannis Port');
  await page.keyboard.press('Escape');

  await page.getByLabel('Language').selectOption('nl');
  await page.getByRole('heading', { name: 'Woonplaatsen' }).waitFor();
  assert.equal(await youth().inputValue(), 'Hyannis Port');
  await page.getByLabel('Taal').selectOption('en');
  await page.getByRole('heading', { name: 'Residences' }).waitFor();
  assert.equal(await youth().inputValue(), 'Hyannis Port');

  await listRow('Jan').click();
  await dialog.waitFor();
  await dialog.getByRole('button', { name: 'Keep editing' }).click();
  await dialog.waitFor({ state: 'detached' });
  await heading(/PEETERS Els/).waitFor();
  assert.equal(await youth().inputValue(), 'Hyannis Port');

  await page.locator('.head h2').click();
  await page.keyboard.press('Control+s');
  await page.getByText('Saved (').waitFor();
  assert.deepEqual(
    (await invoke('get_person', { xref: '@I4@' })).residences.find((r) => r.phase === 'Youth'),
    { phase: 'Youth', date: '', place: 'Hyannis Port' },
  );
  assert.match(readFileSync(session.tree, 'utf8'), /1 RESI\n2 TYPE Youth\n2 PLAC Hyannis Port\n/);
  // Saved, the residence no longer holds up another person.
  await listRow('Jan').click();
  await heading(/PEETERS Jan/).waitFor();
  assert.equal(await dialog.count(), 0);
});

test('a person deleted and the deletion undone shows again, and the redo lets go of them without an error', async () => {
  await pick('Miranda'); // Mira, renamed above
  page.once('dialog', (d) => void d.accept());
  await page.locator('.head').getByRole('button', { name: 'Delete', exact: true }).click();
  await page.getByText('Person deleted').waitFor();
  await page.getByText('Choose a person in the list').waitFor();
  assert.equal(await page.getByRole('alert').count(), 0);

  await page.getByRole('button', { name: /Undo/ }).click();
  await heading(/CLAES Miranda/).waitFor();
  await page.locator('.card', { hasText: 'Partners and children' }).locator('.person-link', { hasText: 'PEETERS' }).first().waitFor();
  assert.equal(await page.getByRole('alert').count(), 0);
  await screenshot(page, 'editor-05-deletion-undone');

  await page.getByRole('button', { name: /Redo/ }).click();
  await page.getByText('Choose a person in the list').waitFor();
  assert.equal(await page.getByRole('alert').count(), 0);
  await page.getByRole('button', { name: /Undo/ }).click();
  await heading(/CLAES Miranda/).waitFor();
  assert.deepEqual(pageErrors, []);
});
