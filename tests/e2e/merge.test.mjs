// Browser test of the merge view: the other file is picked, a new person is
// unticked and its dependent changes go with it, a doubtful person is tied to
// a person picked from the tree and another resolved to a candidate, the
// merge is applied and the tree shows the result; the report
// says where it went, and after an undo the view says its comparison is out
// of date and compares again.
//   VIRELDA_CMD, VIRELDA_UI_DIST, VIRELDA_SCREENSHOTS as for views.test.mjs
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { closeSession, invoke, openSession, screenshot, showTree } from './harness.mjs';

const here = dirname(fileURLToPath(import.meta.url));
let session;
let page;
let scratch;

// Mine: the test tree with two persons the other file's Kees could be, and
// two the other file's Mia could be.
const KEES = '1 NAME Kees /Visser/\n1 SEX M\n1 BIRT\n2 DATE 1880\n';
const MIA = '1 NAME Mia /Visser/\n1 SEX F\n1 BIRT\n2 DATE 1890\n';
const mine = readFileSync(join(here, 'tree.ged'), 'utf8').replace(
  '0 TRLR',
  `0 @K1@ INDI\n${KEES}0 @K2@ INDI\n${KEES}0 @M1@ INDI\n${MIA}0 @M2@ INDI\n${MIA}0 TRLR`,
);

// Theirs: Pieter with an occupation, a second child of Pieter and Rosa, one
// Kees and one Mia.
const theirs = [
  '0 HEAD\n1 SOUR Ander\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8',
  '0 @P1@ INDI\n1 NAME Pieter /Vermeer/\n1 SEX M\n1 BIRT\n2 DATE 3 APR 1902\n2 PLAC Brugge\n1 OCCU Bakker\n1 FAMS @G1@',
  '0 @P2@ INDI\n1 NAME Rosa /Claeys/\n1 SEX F\n1 BIRT\n2 DATE 1905\n1 FAMS @G1@',
  '0 @P3@ INDI\n1 NAME Jan /Vermeer/\n1 SEX M\n1 BIRT\n2 DATE 8 MAR 1932\n2 PLAC Gent\n1 FAMC @G1@',
  `0 @P4@ INDI\n${KEES.trimEnd()}`,
  `0 @P5@ INDI\n${MIA.trimEnd()}`,
  '0 @G1@ FAM\n1 HUSB @P1@\n1 WIFE @P2@\n1 CHIL @P3@',
  '0 TRLR\n',
].join('\n');

before(async () => {
  scratch = mkdtempSync(join(tmpdir(), 'virelda-merge-'));
  writeFileSync(join(scratch, 'mijn.ged'), mine);
  session = await openSession({ tree: join(scratch, 'mijn.ged') });
  page = session.page;
  writeFileSync(join(session.folder, 'ander.ged'), theirs);
  await showTree(session);
});

after(async () => {
  await closeSession(session);
  rmSync(scratch, { recursive: true, force: true });
});

const personPanel = (label) => page.locator('details[data-person]', { hasText: label }).first();
const changeBox = (panel, label) => panel.locator('tr[data-change]', { hasText: label }).getByRole('checkbox');

test('the other file is compared and shown person by person', async () => {
  await page.locator('.tabs .tab', { hasText: 'Merge' }).click();
  page.once('dialog', (d) => d.accept(join(session.folder, 'ander.ged')));
  await page.getByRole('button', { name: 'Choose file…' }).click();
  await page.getByRole('region', { name: 'Summary' }).waitFor();
  await personPanel('VERMEER Jan').waitFor();
  await screenshot(page, 'merge-01-preview');
});

test('unticking a new person unticks what depends on it', async () => {
  const jan = personPanel('VERMEER Jan');
  await jan.locator('summary').click();
  const family = page.locator('details[data-family]').first();
  await family.locator('summary').click();
  const child = changeBox(family, 'Add child');
  assert.equal(await child.isChecked(), true);
  await changeBox(jan, 'New person').uncheck();
  assert.equal(await child.isChecked(), false);
  assert.equal(await child.isDisabled(), true);
  await changeBox(jan, 'New person').check();
  await child.check();
  assert.equal(await child.isChecked(), true);
});

test('the comparison and its ticks stay over a visit to another tab', async () => {
  const summary = page.getByRole('region', { name: 'Summary' });
  const jan = () => changeBox(personPanel('VERMEER Jan'), 'New person');
  const child = () => changeBox(page.locator('details[data-family]').first(), 'Add child');
  await jan().uncheck();
  await page.locator('.tabs .tab', { hasText: 'Person' }).click();
  await summary.waitFor({ state: 'detached' });
  await page.locator('.tabs .tab', { hasText: 'Merge' }).click();
  await summary.waitFor();
  assert.equal(await jan().isChecked(), false);
  assert.equal(await child().isChecked(), false);
  assert.equal(await page.getByRole('button', { name: 'Choose file…' }).count(), 1);
  await jan().check();
  await child().check();
});

test('a doubtful person is tied to any person of the tree through the picker', async () => {
  const mia = personPanel('VISSER Mia');
  await mia.locator('summary').click();
  await mia.locator('tr[data-candidate="picker"]').getByRole('button', { name: 'Someone else…' }).click();
  const picker = page.getByRole('dialog', { name: 'Who is VISSER Mia (1890-) in the tree?' });
  await picker.waitFor();
  // Only persons of the tree: no new person is made from here.
  assert.equal(await picker.getByRole('button', { name: 'New person' }).count(), 0);
  await picker.getByRole('searchbox').fill('Dewitte');
  const lotte = picker.locator('[data-xref="@I5@"]');
  await lotte.waitFor();
  await screenshot(page, 'merge-02-picker');
  await lotte.click();
  await picker.waitFor({ state: 'detached' });
  const tied = personPanel('VISSER Mia');
  await tied.getByText('→ DEWITTE Lotte').waitFor();
  assert.equal(await tied.locator('summary .tag').textContent(), 'chosen yourself');
});

test('a doubtful person is resolved to one of mine', async () => {
  const kees = personPanel('VISSER Kees');
  await kees.locator('summary').click();
  await kees.locator('tr[data-candidate="@K2@"]').getByRole('button', { name: 'This is the same' }).click();
  // The new preview has Kees matched, equal to mine, so no longer listed;
  // nothing else changed its ticks.
  await page.locator('details[data-person]', { hasText: 'VISSER Kees' }).waitFor({ state: 'detached' });
  await page.getByText('personen konden niet met zekerheid').waitFor({ state: 'detached' });
  assert.equal(await changeBox(personPanel('VERMEER Jan'), 'New person').isChecked(), true);
  await screenshot(page, 'merge-03-resolved');
});

test('applying writes the ticked changes into the tree', async () => {
  await page.getByRole('button', { name: /^Apply \(\d+\)$/ }).click();
  await page.getByRole('status', { name: 'Merged' }).waitFor();
  await screenshot(page, 'merge-04-applied');
  const persons = await invoke(session, 'list_persons', { query: 'Vermeer' });
  const rows = persons.rows ?? persons;
  assert.ok(
    rows.some((r) => r.given === 'Jan'),
    JSON.stringify(rows).slice(0, 500),
  );
  const status = await invoke(session, 'get_status');
  assert.equal(status.dirty, true);
});

test('the comparison report says where it was written', async () => {
  await page.getByRole('button', { name: 'Save and open report…' }).click();
  const note = page.getByRole('status').filter({ hasText: 'Report written to' });
  await note.waitFor();
  const path = (await note.textContent()).replace('Report written to', '').trim();
  assert.match(path, /vergelijking-\d{8}-\d{6}\.txt$/);
  assert.ok(existsSync(path), path);
  assert.match(readFileSync(path, 'utf8'), /^COMPARISON OF TWO GEDCOM FILES\n/);
});

test('after an undo the comparison is out of date until compared again', async () => {
  const apply = page.getByRole('button', { name: /^Apply \(\d+\)$/ });
  await page.getByRole('button', { name: 'Undo' }).click();
  const notice = page.getByRole('alert').filter({ hasText: 'The tree has changed since this comparison' });
  await notice.waitFor();
  assert.equal(await apply.isDisabled(), true);
  await screenshot(page, 'merge-05-outdated');
  await notice.getByRole('button', { name: 'Compare again' }).click();
  await notice.waitFor({ state: 'detached' });
  // The merge is undone: Jan is new again, and the result of the apply is gone.
  await personPanel('VERMEER Jan').waitFor();
  assert.equal(await page.getByRole('status', { name: 'Merged' }).count(), 0);
  assert.equal(await page.getByText('Report written to').count(), 0);
});

test('a change of the tree while another tab is shown marks the comparison out of date', async () => {
  await page.locator('.tabs .tab', { hasText: 'Person' }).click();
  await page.getByRole('button', { name: 'Redo' }).click();
  await page.getByRole('button', { name: 'Undo' }).waitFor();
  await page.waitForFunction(() => !document.querySelector('.body[aria-busy="true"]'));
  await page.locator('.tabs .tab', { hasText: 'Merge' }).click();
  await page.getByRole('alert').filter({ hasText: 'The tree has changed since this comparison' }).waitFor();
  await personPanel('VERMEER Jan').waitFor();
});

test('a comparison out of date is worded in the new language after a switch', async () => {
  // The comparison of the test before is out of date; the core still words it.
  await page.getByLabel('Language').selectOption('nl');
  await page.getByRole('alert').filter({ hasText: 'De stamboom is veranderd sinds deze vergelijking' }).waitFor();
  await page.getByText('personen konden niet met zekerheid gekoppeld worden').waitFor();
  assert.equal(await page.getByText('could not be matched with certainty').count(), 0);
  await screenshot(page, 'merge-06-outdated-dutch');
  await page.getByLabel('Taal').selectOption('en');
  await page.getByText('people could not be matched with certainty').waitFor();
});
