// Browser tests of a package's HTML page, opened from disk as a relative
// would open it: the routes, the side list and its search, the surname chips,
// the tag boxes on a family photograph, the language, notes that look like
// markup, and no request for anything outside the page's folder.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { launchBrowser, screenshot, writePng } from './harness.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const writer = process.env.VIRELDA_SITE_PAGE;
const skip = writer ? false : 'VIRELDA_SITE_PAGE names no program that writes the page';

const NOTE = 'Regel een <b>vet</b> & </script><script>window.__pwned=1</script>\n<!--<script> regel twee';

let folder;
let browser;
let page;
const requests = [];
const pageErrors = [];

// Writes the package of tests/e2e/package.ged with its media into `out`.
function writeSite(tree, out, env = {}) {
  execFileSync(writer, [tree, out, '@I1@'], { env: { ...process.env, ...env } });
  return join(out, 'index.html');
}

before(async () => {
  if (skip) return;
  folder = mkdtempSync(join(tmpdir(), 'virelda-site-'));
  const tree = join(folder, 'tree', 'package.ged');
  execFileSync('mkdir', ['-p', dirname(tree)]);
  copyFileSync(join(here, 'package.ged'), tree);
  writePng(join(folder, 'tree', 'jan.png'), 30, 40, () => [120, 90, 60]);
  writePng(join(folder, 'tree', 'groep.png'), 1000, 500, (x) => [x % 256, 100, 150]);
  writeFileSync(join(folder, 'tree', 'akte.pdf'), '%PDF-1.4\n%%EOF\n');
  writeSite(tree, join(folder, 'en'));
  writeSite(tree, join(folder, 'nl'), { VIRELDA_LANG: 'nl' });
  // The same site with a language the page has no labels for.
  const english = readFileSync(join(folder, 'en', 'index.html'), 'utf8');
  execFileSync('cp', ['-r', join(folder, 'en'), join(folder, 'de')]);
  writeFileSync(join(folder, 'de', 'index.html'), english.replace('"lang":"en"', '"lang":"de"'));

  ({ browser, page } = await launchBrowser());
  // Anything but a file is refused, and every request is noted.
  await page.route('**/*', (route) =>
    route.request().url().startsWith('file:') ? route.continue() : route.abort());
  page.on('request', (r) => requests.push(r.url()));
  page.on('pageerror', (e) => pageErrors.push(e.message));
});

after(async () => {
  await browser?.close();
  if (folder) rmSync(folder, { recursive: true, force: true });
});

const siteUrl = (lang, hash = '') => pathToFileURL(join(folder, lang, 'index.html')).href + hash;
const listNames = () => page.locator('#list a').evaluateAll((links) => links.map((a) => a.firstChild.textContent.trim()));
const headings = () => page.locator('#list .sn').allTextContents();

// A fresh load each time: a change of the hash alone would not restart the page.
async function open(lang, hash = '') {
  await page.goto('about:blank');
  await page.goto(siteUrl(lang, hash));
  await page.locator('#foot a').waitFor();
}

async function search(text) {
  await page.locator('#q').fill(text);
}

test('without a hash the page opens on the root person and the list is sorted under surnames', { skip }, async () => {
  await open('en');
  assert.equal(new URL(page.url()).hash, '#I1');
  await page.locator('#view h2', { hasText: 'DE VRIES Jan' }).waitFor();
  assert.equal(await page.title(), 'Familie <de Vries> & co');
  assert.equal(await page.locator('#home').textContent(), 'Familie <de Vries> & co');
  assert.equal(await page.evaluate(() => document.documentElement.lang), 'en');
  // Surnames that differ only in case ("de Vries", "DE VRIES") are one group.
  assert.deepEqual(await headings(), ['—', 'DAHL', 'DE VRIES', 'JANSEN']);
  assert.deepEqual(await listNames(), ['(no name)', 'Søren', 'Jan', 'José', 'Karel Jr.', 'Piet', 'Sanne', 'JOSÉ', 'Maria']);
  assert.equal(await page.locator('#list a.on').getAttribute('data-id'), 'I1');
  assert.match(await page.locator('#foot').textContent(), /^9 people · made on \d+ [A-Z][a-z]+ \d{4} with Quillmar Virelda · virelda\.example$/);
  await screenshot(page, 'package-page-person');
});

test('the person page shows events, family, notes as text, media and the own tag box', { skip }, async () => {
  await open('en', '#I1');
  const view = page.locator('#view');
  await view.locator('h2', { hasText: 'DE VRIES Jan' }).waitFor();
  assert.equal(await view.locator('.top .muted').first().textContent(), '♂ 1850 – 1920');
  assert.ok(await view.locator('.top img').evaluate((img) => img.complete && img.naturalWidth === 30));
  const events = await view.locator('table.events tr').allTextContents();
  assert.deepEqual(events, ['Born1850 · Delft', 'Death1920', 'OccupationBakker']);
  const family = await view.locator('.card', { hasText: 'Family' }).locator('tr').evaluateAll((rows) =>
    rows.map((row) => Array.from(row.cells, (cell) => cell.innerText.split('\n').map((line) => line.trim()))));
  assert.deepEqual(family, [
    [['Parents'], ['DE VRIES Piet 1820 – 1890']],
    [['Partner'], ['JANSEN Maria 1855 – 1930', 'Married 1875, Delft', 'DE VRIES José 1880 – 1950', 'DE VRIES Sanne']],
  ]);
  // The note is text: its markup is not parsed and its script never ran.
  assert.equal(await view.locator('.note').textContent(), NOTE);
  assert.equal(await view.locator('.note b').count(), 0);
  assert.equal(await page.evaluate(() => window.__pwned), undefined);
  assert.deepEqual(await view.locator('.gal a').allTextContents(), ['portrait', '📄historical document']);
  assert.deepEqual(await view.locator('.gal a').evaluateAll((links) => links.map((a) => a.getAttribute('href'))),
    ['jan.png', 'akte.pdf']);
  const boxes = view.locator('.photo .box');
  assert.deepEqual(await boxes.evaluateAll((all) => all.map((b) => b.className)), ['box me', 'box']);
  assert.equal(await boxes.nth(1).getAttribute('title'), 'JANSEN Maria');
  assert.deepEqual(pageErrors, []);
});

test('family photographs: boxes in percent of the photo, a click opens the tagged person', { skip }, async () => {
  await open('en', '#fotos');
  const boxes = page.locator('#view .photo .box');
  await boxes.first().waitFor();
  assert.equal(await page.locator('#fotolink').textContent(), 'Family photographs');
  assert.equal(await page.locator('#view h3').textContent(), 'Bruiloft 1875');
  const style = await boxes.evaluateAll((all) => all.map((b) => [b.style.left, b.style.top, b.style.width, b.style.height]));
  assert.deepEqual(style, [['10%', '10%', '20%', '20%'], ['40%', '20%', '15%', '40%']]);
  assert.equal(await page.locator('#view .box.me').count(), 0);
  // The boxes follow the photo at the size it is shown.
  const [photo, first] = await Promise.all([page.locator('#view .photo img').boundingBox(), boxes.first().boundingBox()]);
  assert.ok(Math.abs(first.x - (photo.x + photo.width * 0.1)) < 2);
  assert.ok(Math.abs(first.width - photo.width * 0.2) < 2);
  await screenshot(page, 'package-page-photos');
  await boxes.nth(1).click();
  await page.locator('#view h2', { hasText: 'JANSEN Maria' }).waitFor();
  assert.equal(new URL(page.url()).hash, '#I2');
});

test('a name keeps its suffix, and a place is shown without its empty parts', { skip }, async () => {
  await open('en', '#I9');
  const view = page.locator('#view');
  await view.locator('h2', { hasText: 'DE VRIES Karel Jr.' }).waitFor();
  assert.deepEqual(await view.locator('table.events tr').allTextContents(), ['Born1910 · Delft, Zuid-Holland']);
  await search('karel jr');
  assert.deepEqual(await listNames(), ['Karel Jr.']);
});

test('routes: the title link leads home, an unknown or broken hash shows the home page', { skip }, async () => {
  await open('en', '#I2');
  await page.locator('#home').click();
  await page.locator('#view h2', { hasText: 'Familie <de Vries> & co' }).waitFor();
  assert.equal(new URL(page.url()).hash, '');
  assert.match(await page.locator('#view .card').first().textContent(), /9 people, 3 families, 1 family photograph\./);
  assert.match(await page.locator('#view').textContent(), /Starting point: DE VRIES Jan 1850 – 1920/);
  for (const hash of ['#nobody', '#%E0%A4%A']) {
    await open('en', hash);
    await page.locator('#view h2', { hasText: 'Familie' }).waitFor();
    assert.equal(await page.locator('#list a.on').count(), 0);
  }
  await open('en', '#I6');
  await page.locator('#view h2', { hasText: '(no name)' }).waitFor();
  await open('en', '#I5');
  await page.locator('#view', { hasText: 'Living — details withheld.' }).waitFor();
  await open('en', '#I4');
  await page.locator('#view', { hasText: '(partner not in this export)' }).waitFor();
  assert.match(await page.locator('#view').textContent(), /\(partner not in this export\)Married 1905/);
});

test('search folds accents and case, and a chip fills it without leaving the page', { skip }, async () => {
  await open('en', '#start');
  await search('jose');
  assert.deepEqual(await listNames(), ['José', 'JOSÉ']);
  await search('soren');  // "ø" has no decomposition
  assert.equal(await page.locator('#list').textContent(), 'Nothing found');
  await search('vries jan');
  assert.deepEqual(await listNames(), ['Jan']);
  await search('   ');
  assert.equal((await listNames()).length, 9);
  await search('xyz');
  assert.deepEqual(await page.locator('#list').textContent(), 'Nothing found');
  await search('');
  const chips = page.locator('#view .chips a');
  assert.deepEqual(await chips.allTextContents(), ['DE VRIES 5', 'JANSEN 2', 'DAHL 1']);
  await chips.nth(1).click();
  assert.equal(await page.locator('#q').inputValue(), 'JANSEN');
  assert.deepEqual(await listNames(), ['JOSÉ', 'Maria']);
  assert.equal(new URL(page.url()).hash, '#start');
  await page.locator('#view h2', { hasText: 'Familie' }).waitFor();
});

test('Dutch labels for "nl", English for any other language', { skip }, async () => {
  await open('nl', '#I3');
  assert.equal(await page.evaluate(() => document.documentElement.lang), 'nl');
  await page.locator('#view', { hasText: 'Ouders' }).waitFor();
  assert.equal(await page.locator('#q').getAttribute('placeholder'), 'Zoek een naam…');
  assert.equal(await page.locator('#fotolink').textContent(), "Familiefoto's");
  assert.match(await page.locator('#view').textContent(), /Geboren1880/);
  await search('xyz');
  assert.equal(await page.locator('#list').textContent(), 'Niets gevonden');
  await open('de', '#I3');
  assert.equal(await page.evaluate(() => document.documentElement.lang), 'en');
  await page.locator('#view', { hasText: 'Parents' }).waitFor();
  assert.equal(await page.locator('#q').getAttribute('placeholder'), 'Search a name…');
});

test('the pages asked for nothing outside their folder', { skip }, async () => {
  assert.ok(requests.length > 0);
  const outside = requests.filter((url) => url !== 'about:blank' && !url.startsWith(pathToFileURL(folder).href + '/'));
  assert.deepEqual(outside, []);
  assert.deepEqual(pageErrors, []);
});
