// Browser test of the export view on a copy of tree.ged with one tagged
// family photo: the plan summary follows the choices, the preview shows the
// PDF's pages, an export writes a ZIP, and the family-photo card previews its
// page and writes its PDF.
//   VIRELDA_CMD, VIRELDA_UI_DIST, VIRELDA_SCREENSHOTS as for views.test.mjs
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import {
  closeSession,
  invoke,
  openSession,
  screenshot,
  searchPersons,
  showTree,
  stretched,
  writePng,
} from './harness.mjs';

// The PDF is typeset and rendered on the first preview: slow on two busy cores.
const RENDER_MS = stretched(120000);
let session;
let page;
let folder;

const planLine = () => page.locator('.summary .plan-line');
const button = (name) => page.getByRole('button', { name, exact: true });

// Answers the next prompt with `path`; resolves with the name it proposed.
function answerPrompt(path) {
  return new Promise((resolve) =>
    page.once('dialog', (d) => {
      resolve(d.defaultValue());
      void d.accept(path);
    }),
  );
}

// Waits for the plan that answers the choices made just now.
async function planAfter(change) {
  const answered = page.waitForResponse((r) => new URL(r.url()).pathname === '/invoke/package_plan');
  await change();
  await answered;
}

before(async () => {
  session = await openSession();
  ({ page, folder } = session);
  writePng(join(folder, 'feest.png'), 400, 300, (x, y) => [(x * 255) / 400, (y * 255) / 300, 90]);
  await invoke(session, 'save_family_photo', {
    source: join(folder, 'feest.png'),
    existing: null,
    tags: [
      { xref: '@I1@', rect: { x: 20, y: 20, w: 120, h: 160 } },
      { xref: '@I2@', rect: { x: 220, y: 30, w: 120, h: 160 } },
    ],
    date: '1935',
  });
  await showTree(session);
  await searchPersons(page, 'Anna');
  await page.locator('.person-list .row', { hasText: 'Anna' }).first().click();
  await page.locator('.tabs .tab', { hasText: 'Export' }).click();
});

after(() => closeSession(session));

test('the plan summary follows the choices', async () => {
  await planLine().waitFor();
  const ancestors = await planLine().textContent();
  await planAfter(() => button('Everyone').click());
  await page.waitForFunction((before) => document.querySelector('.summary .plan-line')?.textContent !== before, ancestors);
  assert.match(await planLine().textContent(), /^5 people, 2 families/);

  await planAfter(() => page.getByRole('checkbox', { name: /^GEDCOM 7/ }).check());
  await page.locator('.summary .plan-line', { hasText: /photos? (and|or) documents?/ }).waitFor();
  await page.locator('.summary .files li', { hasText: /\.ged$/ }).first().waitFor();
  const stored = JSON.parse(await page.evaluate(() => localStorage.getItem('virelda.export')));
  assert.equal(stored.scope, 'all');
  assert.equal(stored.ged7, true);

  await planAfter(() => button('Ancestors').click());
  await page.locator('.summary .plan-line', { hasText: /^3 people/ }).waitFor();
  await screenshot(page, 'export-01-plan');
});

test('the preview shows the pages of the PDF', async () => {
  await page.getByRole('img', { name: 'page 1' }).waitFor({ timeout: RENDER_MS });
  await page.locator('.preview h3', { hasText: /\(\d+ pages?/ }).waitFor();
  const zoom = page.locator('.zoom-value');
  assert.equal(await zoom.textContent(), '100%');
  await button('+').click();
  assert.equal(await zoom.textContent(), '120%');
  await button('Fit').click();
  await screenshot(page, 'export-02-preview');
});

test('the export writes a ZIP', async () => {
  // GEDCOM 7 alone in a ZIP is a GEDZIP; with GEDCOM 5.5.1 beside it a plain ZIP.
  await planAfter(() => page.getByRole('checkbox', { name: /^PDF/ }).uncheck());
  await page.getByText('GEDZIP', { exact: true }).waitFor();
  await planAfter(() => page.getByRole('checkbox', { name: /^GEDCOM 5\.5\.1/ }).check());
  await page.locator('.summary .files li', { hasText: /\.ged$/ }).nth(1).waitFor();
  const out = join(folder, 'pakket.zip');
  const proposed = answerPrompt(out);
  await button('Export…').click();
  assert.match(await proposed, /^Ancestors Anna Vermeer\.zip$/);
  await page.getByText('Done:', { exact: true }).waitFor({ timeout: RENDER_MS });
  assert.ok(existsSync(out));
  assert.equal(readFileSync(out).subarray(0, 4).toString('latin1'), 'PK\u0003\u0004');
  assert.ok((await page.locator('.summary .path').textContent()).endsWith('pakket.zip'));
  await screenshot(page, 'export-03-written');
});

test('the name typed for the package stays over a visit to another tab', async () => {
  await page.locator('#export-name').fill('Familie Vermeer');
  await page.locator('.tabs .tab', { hasText: 'Person' }).click();
  await page.locator('#export-name').waitFor({ state: 'detached' });
  await page.locator('.tabs .tab', { hasText: 'Export' }).click();
  await planLine().waitFor();
  assert.equal(await page.locator('#export-name').inputValue(), 'Familie Vermeer');
  await page.locator('#export-name').fill('');
});

test("a new export's notice takes the place of a failed one's error", async () => {
  const banner = page.locator('.error-banner');
  answerPrompt(join(folder, 'nergens', 'pakket.zip'));
  await button('Export…').click();
  await banner.waitFor();
  answerPrompt(join(folder, 'pakket2.zip'));
  await button('Export…').click();
  await page.locator('.info-banner', { hasText: /^Export done: / }).waitFor({ timeout: RENDER_MS });
  assert.equal(await banner.count(), 0);
});

test('the family-photo card previews its page and writes its PDF', async () => {
  const card = page.getByRole('region', { name: 'One family photo to PDF' });
  assert.match(await card.locator('option').first().textContent(), /\(2 pers\., 1935\)/);
  await card.getByRole('img', { name: 'family photo' }).waitFor({ timeout: RENDER_MS });
  const out = join(folder, 'feest.pdf');
  const proposed = answerPrompt(out);
  const written = page.waitForResponse(
    (r) => new URL(r.url()).pathname === '/invoke/export_family_pdf' && JSON.parse(r.request().postData()).preview === false,
    { timeout: RENDER_MS },
  );
  await card.getByRole('button', { name: 'Make PDF…' }).click();
  assert.match(await proposed, /\.pdf$/);
  assert.equal((await (await written).json())[0].path, out);
  await page.getByText(`PDF made: ${out}`).first().waitFor();
  assert.equal(readFileSync(out).subarray(0, 5).toString('latin1'), '%PDF-');
  await screenshot(page, 'export-04-family');
});
