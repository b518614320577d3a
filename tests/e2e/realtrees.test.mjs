// Browser tests on a copy of royal92.ged from the public test data, in Dutch:
// the places view of a tree of three thousand persons, whose screenshot is
// kept for review, and the export of Prince Charles's kwartierstaat. They
// skip when the test data is absent.
//   VIRELDA_TESTDATA     the public test data (its gedcom/ folder)
//   VIRELDA_CMD, VIRELDA_UI_DIST, VIRELDA_SCREENSHOTS as for views.test.mjs
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { closeSession, openSession, screenshot, showTree } from './harness.mjs';

const royal = join(process.env.VIRELDA_TESTDATA ?? '', 'gedcom/d-jeffrey-gedcom-samples/royal92.ged');
const skip = process.env.VIRELDA_TESTDATA && existsSync(royal) ? false : 'no public test data (VIRELDA_TESTDATA)';

let session;
let page;

before(async () => {
  if (skip) return;
  session = await openSession({ tree: royal, env: { WERVLAAN_LANG: 'nl', WERVLAAN_SELECT: '@I58@' } });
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

// English names of places abroad, and texts that name only a country. Ghent
// and Hanover are large cities in countries the tree uses, whose namesakes
// in America are small: certain.
test('royal92 places Ghent and Hanover abroad, and a country alone nowhere', { skip }, async () => {
  const filter = page.getByPlaceholder('Filter…');
  await page.getByRole('button', { name: /^Alle \d+$/ }).click();
  const row = (raw) => page.locator('.places tbody tr').filter({ has: page.getByRole('cell', { name: raw, exact: true }) });
  const expected = [
    ['Ghent', 'zeker', '9000 Gent, Oost-Vlaanderen, BELGIUM'],
    ['Hanover', 'zeker', 'Hannover, Niedersachsen, GERMANY'],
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

// Six generations of Prince Charles's ancestors do not read on one page:
// asked to fit it, the view says before the export, with the preview, and
// after it, with the file, that the chart is printed in pieces, and the PDF
// holds the pages it says.
test('the export view says when a fitted chart is printed in pieces', { skip }, async () => {
  await page.locator('.tabs .tab', { hasText: 'Export' }).click();
  await page.getByRole('button', { name: 'Voorouders', exact: true }).click();
  await page.locator('input.gens').fill('6');
  for (const option of [/^Overzicht in tekst/, /^Waaierdiagram/, /^Kaart van de plaatsen/]) {
    await page.getByRole('checkbox', { name: option }).uncheck();
  }
  await page.getByRole('button', { name: 'Schalen naar één pagina' }).click();
  const said = /^De grafiek is te groot voor één leesbare pagina en wordt in (\d+) stukken gedrukt, op (\d+) pagina's\.$/;
  const before = page.locator('.preview .cut-chart');
  await before.waitFor({ timeout: 120000 });
  const [, pieces, pages] = said.exec(await before.textContent());
  assert.ok(Number(pieces) > Number(pages), `${pieces} pieces on ${pages} pages`);
  await before.scrollIntoViewIfNeeded();
  await screenshot(page, 'export-royal92-cut-chart-preview');

  // The PDF alone, as one file.
  await page.getByRole('button', { name: 'Losse bestanden in een map' }).click();
  await page.getByRole('button', { name: 'Los bestand' }).waitFor();
  const written = join(session.folder, 'charles.pdf');
  page.once('dialog', (d) => void d.accept(written));
  await page.getByRole('button', { name: 'Exporteren…' }).click();
  const after = page.locator('.summary .cut-chart');
  await after.waitFor({ timeout: 120000 });
  assert.equal(await after.textContent(), `Kwartierstaat Charles Philip Arthur Windsor.pdf: ${await before.textContent()}`);
  const info = execFileSync('pdfinfo', [written], { encoding: 'utf8' });
  assert.match(info, new RegExp(`\nPages: +${pages}\n`));
  await after.scrollIntoViewIfNeeded();
  await screenshot(page, 'export-royal92-cut-chart-written');
});
