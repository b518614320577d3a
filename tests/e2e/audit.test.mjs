// The page must never send an edit the user did not make. This walks every
// view of a copy of a small tree — selecting, opening the editor and leaving
// it, moving through the tree, filtering and ticking findings — and checks
// that only reading commands reached the core and the file is untouched. The
// last test clicks the repair buttons, to show that a real edit is seen.
//   VIRELDA_CMD, VIRELDA_UI_DIST, VIRELDA_SCREENSHOTS as for views.test.mjs
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { closeSession, openSession, screenshot, searchPersons, showTree } from './harness.mjs';

const here = dirname(fileURLToPath(import.meta.url));

// Commands that only read. set_language changes no tree: the page sends it at
// start so that the core words its findings in the page's language.
const READS = new Set([
  'get_status', 'list_persons', 'get_person', 'get_person_row', 'get_tree', 'validate', 'paths_exist',
  'initial_view', 'about', 'scope_persons', 'bg_model_available', 'face_models_available', 'set_language',
  'geo_data_available', 'geo_layer_path', 'list_places', 'place_suggest', 'map_points', 'nearest_places',
  'get_thumbnail', 'family_photos_of', 'list_family_photos', 'family_hints', 'load_photo', 'crop_preview',
]);

let session;
let page;
let sent;
// The file as it was copied: the walk must leave the copy the same.
const original = readFileSync(join(here, 'audit.ged'));

const tab = (name) => page.locator('.tabs .tab', { hasText: name }).click();
const edits = () => sent.filter((c) => !READS.has(c));

before(async () => {
  session = await openSession({ tree: join(here, 'audit.ged') });
  ({ page, sent } = session);
  await showTree(session);
});

after(() => closeSession(session));

test('walking through every view without editing sends only reads', async () => {
  // Person view: every person once, and the editor opened and left on a
  // person whose dates the fields cannot split or would write differently.
  for (const name of ['Pieter', 'Rosa', 'Anna', 'Karel', 'Lotte', 'Jan']) {
    await searchPersons(page, name);
    await page.locator('.person-list .row', { hasText: name }).first().click();
    await page.getByRole('heading', { name: new RegExp(name) }).waitFor();
  }
  await page.getByRole('button', { name: 'Edit', exact: true }).click();
  assert.equal(await page.getByPlaceholder('e.g. BET 1899 AND 1901').first().inputValue(), 'BET 1960 AND 1965');
  await page.getByRole('button', { name: 'Cancel', exact: true }).click();

  // Tree view: recentre, change the generations, zoom, open a person.
  await searchPersons(page, '');
  await page.locator('.person-list .row', { hasText: 'Anna' }).first().click();
  await tab('Tree');
  await page.locator('g.box[data-xref="@I1@"]').click();
  await page.locator('g.box[data-xref="@I3@"]').waitFor();
  const [up, down] = [page.getByLabel('Up'), page.getByLabel('Down')];
  await up.fill('1');
  await up.press('Tab');
  await down.fill('4');
  await down.press('Tab');
  for (const zoom of ['+', '+', '−', '100%']) await page.getByRole('button', { name: zoom, exact: true }).click();
  await page.locator('g.box[data-xref="@I3@"]').focus();
  await page.keyboard.press('Enter');
  await page.locator('g.box[data-xref="@I5@"]').waitFor();
  await screenshot(page, 'audit-01-tree');

  // Photos view: one person's photos and all of them.
  await tab('Photos');
  await page.getByLabel('Show').selectOption('all');
  await page.getByLabel('Show').selectOption('person');
  await screenshot(page, 'audit-06-photos');

  // Places view: every status filter and a text filter; nothing is applied.
  await tab('Places');
  for (const filter of [/^Certain/, /^All \d/, /^Unresolved/]) await page.getByRole('button', { name: filter }).click();
  await page.getByPlaceholder('Filter…').fill('a');
  await page.getByPlaceholder('Filter…').fill('');
  await screenshot(page, 'audit-04-places');

  // Map view: another circle, the phases and names switched, and pointing
  // out a place started and ended without choosing one.
  await tab('Map');
  await page.getByLabel('Who').selectOption('all');
  for (const box of ['Died', 'life path', 'names']) await page.getByLabel(box).click();
  await page.getByRole('button', { name: 'Point out place…' }).click();
  await page.getByRole('button', { name: 'Done' }).click();
  await screenshot(page, 'audit-05-map');

  // Checks view: filter, tick and untick everything, check again, and follow
  // a person link.
  await tab('Checks');
  await page.getByRole('button', { name: /^Unused \(1\)/ }).click();
  await page.getByRole('button', { name: /^Duplicate families \(1\)/ }).click();
  const all = page.getByLabel('Select everything shown here');
  await all.check();
  await page.getByRole('button', { name: /^Fix selected \(1\)/ }).waitFor();
  await all.uncheck();
  await page.getByRole('button', { name: /^All \(/ }).click();
  await page.getByRole('button', { name: 'Check again' }).click();
  await page.getByRole('button', { name: 'Check again' }).waitFor();
  await screenshot(page, 'audit-02-checks');
  await page.locator('.checks a.person-link').first().click();
  await page.locator('.tabs .tab.active', { hasText: 'Person' }).waitFor();

  assert.ok(sent.includes('validate') && sent.includes('get_tree'), `seen: ${sent.join(' ')}`);
  assert.deepEqual(edits(), []);
  assert.deepEqual(readFileSync(session.tree), original);
  assert.equal(await page.locator('.file-line .chip', { hasText: 'changed' }).count(), 0);
});

test('repairs in the checks view are sent only when their buttons are clicked', async () => {
  await tab('Checks');
  await page.getByRole('button', { name: /^Unused \(1\)/ }).click();
  assert.deepEqual(edits(), []);
  await page.getByRole('button', { name: 'Remove', exact: true }).click();
  await page.getByText('@N1@ removed').first().waitFor();
  assert.deepEqual(edits(), ['remove_unused']);
  await page.getByRole('button', { name: /^Duplicate families \(1\)/ }).click();
  await page.getByLabel('Select everything shown here').check();
  await page.getByRole('button', { name: /^Fix selected \(1\)/ }).click();
  await page.getByText('1 family merged').first().waitFor();
  assert.deepEqual(edits(), ['remove_unused', 'merge_duplicate_families']);
  await screenshot(page, 'audit-03-repaired');
});
