// Browser tests of the tree view's relationship mode and of saving the
// picture as a PDF, on a small family of double cousins: Tom and Lien share
// all four grandparents, because two Peeters children married two Claes
// children. Ward belongs to no one.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { closeSession, openSession, screenshot, stretched } from './harness.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const tree = join(here, 'kin.ged');
// Typesetting starts a helper process: slow on a busy machine.
const PDF_WAIT_MS = stretched(120000);

let session;
let hinted;
let page;

before(async () => {
  session = await openSession({ tree, env: { WERVLAAN_TAB: 'boom', WERVLAAN_SELECT: '@I9@' } });
  ({ page } = session);
  await page.goto(session.url);
  await page.locator('g.box[data-xref="@I9@"]').waitFor();
});

after(async () => {
  await closeSession(session);
  await closeSession(hinted);
});

const bar = () => page.locator('.tree .bar');
const kinLine = () => page.locator('.tree p.kin');

// Opens the picker with `button`, searches for the given name of `name` and
// picks the person whose row shows `name`. The click waits for the answer to
// that search: until then the picker lists everyone, and the rows move when
// the answer comes, so a click could land on someone else.
async function pickSecond(button, name) {
  await bar().getByRole('button', { name: button }).click();
  const picker = page.getByRole('dialog', { name: 'Second person for the relationship' });
  const query = name.split(' ')[1];
  const answered = page.waitForResponse(
    (r) =>
      new URL(r.url()).pathname === '/invoke/list_persons' &&
      JSON.parse(r.request().postData() ?? '{}').query === query,
  );
  await picker.locator('input.search').fill(query);
  await answered;
  await picker.locator('.result', { hasText: name }).click();
  await picker.waitFor({ state: 'detached' });
}

// Accepts the save dialog (the browser's prompt) with `path`; resolves with
// the file name it offered.
function answerSaveDialog(path) {
  return new Promise((resolve) => {
    page.once('dialog', async (dialog) => {
      const offered = dialog.defaultValue();
      await dialog.accept(path);
      resolve(offered);
    });
  });
}

// Page count and page size in points of a PDF, read by poppler's pdfinfo.
function pdfPages(path) {
  // pdfinfo remarks on a harmless entry of the typesetter's PDFs on its error stream.
  const info = execFileSync('pdfinfo', [path], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] });
  const size = /Page size:\s+([\d.]+) x ([\d.]+) pts/.exec(info);
  return { pages: Number(/Pages:\s+(\d+)/.exec(info)[1]), width: Number(size[1]), height: Number(size[2]) };
}

function assertA4Landscape(path) {
  const { pages, width, height } = pdfPages(path);
  assert.equal(pages, 1);
  assert.ok(Math.abs(width - 841.89) < 1 && Math.abs(height - 595.28) < 1, `${width} x ${height}`);
}

test('names the kinship of two cousins and draws them under their common ancestors', async () => {
  assert.ok(await bar().getByLabel('Up').isVisible());
  await pickSecond('Relationship with…', 'CLAES Lien');

  await kinLine().getByText('first cousins (degree 4).').waitFor();
  assert.match(await kinLine().innerText(), /^PEETERS Tom and CLAES Lien: first cousins \(degree 4\)\./);
  await kinLine()
    .getByText('There are 2 other common ancestors at the same distance (pedigree collapse).')
    .waitFor();
  // The couple at the top, the two persons at the foot of their lines.
  const svg = page.locator('.tree .canvas svg');
  await svg.getByText('common ancestors', { exact: true }).waitFor();
  for (const xref of ['@I9@', '@I10@']) await svg.locator(`g.box[data-xref="${xref}"]`).waitFor();
  assert.equal(await svg.locator('g.box').count(), 6);
  assert.equal(await bar().getByLabel('Up').count(), 0);
  await screenshot(page, 'treeview-01-cousins');
});

test('says so when the second person shares no ancestor, and goes back to the tree', async () => {
  await pickSecond('Different second person…', 'VREEMD Ward');
  await page.getByText('No common ancestor found in this file.').waitFor();
  assert.equal(await page.locator('.tree .canvas').count(), 0);
  assert.ok(await bar().getByRole('button', { name: 'Save as PDF (A4 landscape)' }).isDisabled());

  await bar().getByRole('button', { name: 'Back to the tree' }).click();
  await bar().getByLabel('Up').waitFor();
  // Tom's tree: his parents and all four grandparents.
  for (const xref of ['@I5@', '@I7@', '@I1@', '@I4@']) await page.locator(`g.box[data-xref="${xref}"]`).waitFor();
  assert.equal(await kinLine().count(), 0);
});

// Saves the shown picture through the save dialog into `name` in a folder
// outside the tree's, and resolves with the file name the dialog offered
// once the notice says the PDF was saved.
async function savePdf(name) {
  const save = bar().getByRole('button', { name: 'Save as PDF (A4 landscape)' });
  const notice = page.getByText(/^PDF saved \(\d+ kB\)$/);
  // The notice of an earlier save must have gone first.
  await notice.waitFor({ state: 'detached', timeout: stretched(30000) });
  const path = join(session.folder, 'elsewhere', name);
  mkdirSync(dirname(path), { recursive: true });
  const offered = answerSaveDialog(path);
  await save.click();
  await notice.waitFor({ timeout: PDF_WAIT_MS });
  assert.ok(existsSync(path));
  assertA4Landscape(path);
  // Usable again for the next picture.
  assert.ok(await save.isEnabled());
  return offered;
}

test('saves the tree and the relationship as A4 landscape PDFs', async () => {
  assert.equal(await savePdf('tree.pdf'), 'Tree PEETERS Tom.pdf');

  await pickSecond('Relationship with…', 'CLAES Lien');
  await kinLine().getByText('first cousins (degree 4).').waitFor();
  assert.equal(await savePdf('kin.pdf'), 'Relationship PEETERS Tom — CLAES Lien.pdf');
  // The page says above the drawing what the screen says.
  const text = execFileSync('pdftotext', ['-layout', join(session.folder, 'elsewhere', 'kin.pdf'), '-'], { encoding: 'utf8' });
  assert.match(text, /Relationship PEETERS Tom — CLAES Lien/);
  assert.match(text, /PEETERS Tom and CLAES Lien: first cousins \(degree 4\)\./);
  await screenshot(page, 'treeview-02-pdf-saved');
});

test('the kin start-up hint opens the relationship, in Dutch', async () => {
  hinted = await openSession({
    tree,
    env: { WERVLAAN_TAB: 'boom', WERVLAAN_SELECT: '@I10@', WERVLAAN_KIN: '@I9@', WERVLAAN_LANG: 'nl' },
  });
  const p = hinted.page;
  await p.goto(hinted.url);
  const line = p.locator('.tree p.kin');
  await line.getByText('volle neven of nichten (4e graad).').waitFor();
  assert.match(await line.innerText(), /^CLAES Lien en PEETERS Tom: volle neven of nichten \(4e graad\)\./);
  await line.getByText('Er zijn nog 2 andere gemeenschappelijke voorouders op dezelfde afstand (kwartierverlies).').waitFor();
  await p.locator('.tree .canvas svg').getByText('gemeenschappelijke voorouders', { exact: true }).waitFor();
  await p.locator('.tree .bar').getByRole('button', { name: 'Terug naar de boom' }).waitFor();
  await screenshot(p, 'treeview-03-hint-nl');
});
