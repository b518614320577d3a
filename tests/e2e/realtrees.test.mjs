// Browser tests on a copy of royal92.ged from the public test data, in Dutch:
// the places view of a tree of three thousand persons, whose screenshot is
// kept for review. They skip when the test data is absent.
//   VIRELDA_TESTDATA     the public test data (its gedcom/ folder)
//   VIRELDA_CMD, VIRELDA_UI_DIST, VIRELDA_SCREENSHOTS as for views.test.mjs
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { closeSession, openSession, screenshot, showTree } from './harness.mjs';

const royal = join(process.env.VIRELDA_TESTDATA ?? '', 'gedcom/d-jeffrey-gedcom-samples/royal92.ged');
const skip = process.env.VIRELDA_TESTDATA && existsSync(royal) ? false : 'no public test data (VIRELDA_TESTDATA)';

let session;
let page;

before(async () => {
  if (skip) return;
  session = await openSession({ tree: royal, env: { WERVLAAN_LANG: 'nl' } });
  ({ page } = session);
  await showTree(session);
});

after(() => closeSession(session));

test('the places view lists the places of a large tree', { skip }, async () => {
  await page.locator('.tabs .tab', { hasText: 'Plaatsen' }).click();
  // Whatever the proposals are, the list fills and the status pills show.
  await page.locator('.places tbody tr .pill').first().waitFor();
  await page.getByText(/^\d+ plaatsen · \d+ in orde$/).waitFor();
  await screenshot(page, 'places-royal92');
});

// English names of places abroad, and texts that name only a country.
test('royal92 places Ghent and Hanover abroad, and a country alone nowhere', { skip }, async () => {
  const filter = page.getByPlaceholder('Filter…');
  await page.getByRole('button', { name: /^Alle \d+$/ }).click();
  const row = (raw) => page.locator('.places tbody tr').filter({ has: page.getByRole('cell', { name: raw, exact: true }) });
  const expected = [
    ['Ghent', 'keuze', '9000 Gent, Oost-Vlaanderen, BELGIUM'],
    ['Hanover', 'keuze', 'Hannover, Niedersachsen, GERMANY'],
    [',,,Russia', 'geen', '—'],
    ['England', 'geen', '—'],
  ];
  for (const [raw, status, placeholder] of expected) {
    await filter.fill(raw);
    await row(raw).waitFor();
    assert.equal(await row(raw).locator('.pill').textContent(), status, raw);
    assert.equal(await row(raw).getByRole('combobox').getAttribute('placeholder'), placeholder, raw);
  }
  await filter.fill('');
});
