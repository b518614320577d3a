// Browser tests of the map view on a small family with residences: the map
// layers of the program's data folder, the points, the places without
// coordinates, and pointing out a place for a ticked person.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync, statSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { closeSession, invoke as invokeIn, openSession, screenshot } from './harness.mjs';

const here = dirname(fileURLToPath(import.meta.url));
let session;
let folder;
let page;
let sent;
const sentCount = (name) => sent.filter((c) => c === name).length;

// Asks the core directly, beside the page, what the tree holds now.
const invoke = (cmd, args) => invokeIn(session, cmd, args);

const youth = async (xref) => (await invoke('get_person', { xref })).residences.find((r) => r.phase === 'Youth');

before(async () => {
  session = await openSession({
    tree: join(here, 'map.ged'),
    env: { WERVLAAN_TAB: 'kaart', WERVLAAN_SELECT: '@I3@', WERVLAAN_LANG: 'nl' },
  });
  ({ folder, page, sent } = session);
  await page.goto(session.url);
});

after(() => closeSession(session));

test('draws the layers, the places of the family and what is missing', async () => {
  // Countries and provinces from the data folder, under the points.
  await page.locator('.leaflet-base-pane svg path').nth(50).waitFor({ state: 'attached' });
  const status = page.locator('.status');
  // Deaths are off at the start: eight of the family's nine points are drawn and counted.
  await status.getByText('3 personen · 8 punten').waitFor();
  assert.match(await status.innerText(), /1 plaats zonder coördinaten/);
  // Gent, Brugge, Antwerpen and Oostende: one white-edged circle each; deaths are off at the start.
  await page.locator('.leaflet-overlay-pane path[stroke="#fff"]').nth(3).waitFor({ state: 'attached' });
  assert.equal(await page.locator('.leaflet-overlay-pane path[stroke="#fff"]').count(), 4);
  // Three of them hold two phases: a transparent circle over a pie.
  assert.equal(await page.locator('.leaflet-overlay-pane path[stroke="#fff"][fill-opacity="0"]').count(), 3);
  await page.locator('.leaflet-tooltip.maplabel', { hasText: 'Antwerpen (3)' }).waitFor();
  await page.locator('.geolabel').first().waitFor({ state: 'attached' });
  const missing = page.locator('.card', { hasText: 'Niet op de kaart' });
  await missing.getByText('Xyzzy Nergensdorp').waitFor();
  await screenshot(page, 'map-01-family');

  // Ticking deaths adds Brugge's death point, and the count follows.
  await page.locator('.bar label', { hasText: 'Overleden' }).locator('input').check();
  await page.locator('.leaflet-tooltip.maplabel', { hasText: 'Brugge (3)' }).waitFor();
  await status.getByText('3 personen · 9 punten').waitFor();
});

test('the counts and the places not on the map follow the phases drawn', async () => {
  const phases = page.locator('.bar label').filter({ has: page.locator('.dot') }).locator('input');
  const status = page.locator('.status');
  for (const box of await phases.all()) await box.uncheck();
  await status.getByText('3 personen · 0 punten').waitFor();
  assert.doesNotMatch(await status.innerText(), /zonder coördinaten/);
  assert.equal(await page.locator('.leaflet-overlay-pane path[stroke="#fff"]').count(), 0);
  assert.equal(await page.locator('.card', { hasText: 'Niet op de kaart' }).count(), 0);
  // Els's youth is the one station without coordinates.
  await page.locator('.bar label', { hasText: 'Jeugd' }).locator('input').check();
  await status.getByText('3 personen · 2 punten · 1 plaats zonder coördinaten').waitFor();
  await page.locator('.card', { hasText: 'Niet op de kaart' }).getByText('Xyzzy Nergensdorp').waitFor();
  for (const box of await phases.all()) await box.check();
  await status.getByText('3 personen · 9 punten · 1 plaats zonder coördinaten').waitFor();
});

test('writes the names of countries and the zoom buttons\' tips in Dutch', async () => {
  const zoomOut = page.locator('.leaflet-control-zoom-out');
  assert.equal(await zoomOut.getAttribute('title'), 'Uitzoomen');
  assert.equal(await page.locator('.leaflet-control-zoom-in').getAttribute('title'), 'Inzoomen');
  // Zoomed out far enough, the map names countries, not provinces.
  while ((await page.locator('.geolabel.country').count()) === 0) await zoomOut.click();
  const countries = page.locator('.geolabel.country span');
  await countries.filter({ hasText: /^België$/ }).waitFor({ state: 'attached' });
  assert.equal(await countries.filter({ hasText: /^Belgium$/ }).count(), 0);
  for (let i = 0; i < 3; i++) await page.locator('.leaflet-control-zoom-in').click();
});

test('saves the map as an A4 PDF', async () => {
  const target = join(folder, 'kaart-export.pdf');
  let offered = null;
  page.once('dialog', (d) => {
    offered = d.defaultValue();
    return d.accept(target);
  });
  const request = page.waitForRequest((r) => new URL(r.url()).pathname === '/invoke/export_svg_pdf');
  await page.getByRole('button', { name: 'Bewaar als PDF', exact: true }).click();
  // The drawing of the map at its size in CSS pixels (the sea, then the layers
  // and the points), with a title band above it and the legend beside it.
  const args = JSON.parse((await request).postData());
  const size = await page.locator('.map').evaluate((el) => [el.clientWidth, el.clientHeight]);
  const [width, height] = [size[0] + 200, size[1] + 44];
  assert.deepEqual([args.width, args.height, args.outPath, args.a4], [width, height, target, true]);
  assert.ok(args.svg.startsWith(`<svg xmlns="http://www.w3.org/2000/svg" width="${width}" height="${height}"`));
  // The points over the countries, as on screen.
  const countries = args.svg.indexOf('fill="#f4efe4"');
  assert.ok(countries > 0 && countries < args.svg.indexOf('stroke="#fff"'), 'the points lie over the layers');
  await page.getByText(/^Kaart bewaard \(\d+ kB\)$/).waitFor();
  assert.equal(offered, 'kaart.pdf');
  const kb = Number(/\((\d+) kB\)/.exec(await page.getByText(/^Kaart bewaard/).innerText())[1]);
  assert.equal(kb, Math.round(statSync(target).size / 1024));
  const info = execFileSync('pdfinfo', [target], { encoding: 'utf8' });
  assert.match(info, /^Pages:\s+1$/m);
  assert.match(info, /^Page size:\s+841\.89 x 595\.276 pts \(A4\)$/m);
  // The page shows what the screen shows: the person, the place labels, the
  // names of the regions in view, the legend and the places not on the map.
  const region = await page.locator('.geolabel span').first().evaluate((span) => {
    const country = span.parentElement.classList.contains('country');
    return country ? span.textContent.toLocaleUpperCase() : span.textContent;
  });
  const text = execFileSync('pdftotext', ['-raw', target, '-'], { encoding: 'utf8' }).replace(/\s+/g, ' ');
  for (const shown of ['PEETERS', 'Antwerpen (3)', 'Brugge (3)', region, 'Legende', 'Geboorte', 'Overleden',
    'Niet op de kaart', 'Xyzzy Nergensdorp × 1']) {
    assert.ok(text.includes(shown), `${shown} is on the page: ${text}`);
  }
});

test('points out a place for the ticked person and keeps the residence date', async () => {
  assert.deepEqual(await youth('@I3@'), { phase: 'Youth', date: '1960', place: 'Xyzzy Nergensdorp' });
  await page.getByRole('button', { name: 'Plaats aanwijzen…' }).click();
  const card = page.locator('.card.assign');
  await card.getByText('Personen (1 aangevinkt)').waitFor();
  await card.locator('.candidate', { hasText: 'PEETERS Jan' }).waitFor();

  const map = page.locator('.map');
  const box = await map.boundingBox();
  await page.mouse.click(box.x + box.width * 0.2, box.y + box.height * 0.85);
  const nearest = card.locator('button.near').first();
  await nearest.waitFor();
  const place = (await nearest.locator('span').first().innerText()).trim();
  assert.match(await nearest.innerText(), /\d+\.\d km/);

  // Nobody ticked: nothing is sent.
  await card.locator('.candidate', { hasText: 'PEETERS Els' }).locator('input').uncheck();
  await nearest.click();
  await page.getByText('Vink minstens één persoon aan.').waitFor();
  assert.equal((await youth('@I3@')).place, 'Xyzzy Nergensdorp');

  await card.locator('.candidate', { hasText: 'PEETERS Els' }).locator('input').check();
  const loads = sentCount('map_points');
  await nearest.click();
  await page.getByText(`Jeugd = ${place} voor 1 persoon`).waitFor();
  assert.deepEqual(await youth('@I3@'), { phase: 'Youth', date: '1960', place });
  // Placed now: no longer missing; the edit reloads the points once.
  await page.locator('.status').getByText('3 personen · 10 punten').waitFor();
  await page.waitForTimeout(300);
  assert.equal(sentCount('map_points'), loads + 1);
  await screenshot(page, 'map-02-assigned');

  // An own name for the clicked point: its coordinates go to places.json.
  await card.getByLabel('Levensfase').selectOption('Adult');
  await page.mouse.click(box.x + box.width * 0.3, box.y + box.height * 0.8);
  await card.getByPlaceholder('Eigen plaats (canonieke naam)').fill('  Hof ter Linde ');
  await card.getByRole('button', { name: 'Dit punt' }).click();
  await page.getByText('Volwassen = Hof ter Linde voor 1 persoon').waitFor();
  const adult = (await invoke('get_person', { xref: '@I3@' })).residences.find((r) => r.phase === 'Adult');
  assert.deepEqual(adult, { phase: 'Adult', date: '', place: 'Hof ter Linde' });
  const overrides = JSON.parse(readFileSync(join(folder, 'places.json'), 'utf8'));
  assert.ok(JSON.stringify(overrides).includes('Hof ter Linde'), JSON.stringify(overrides));
  await page.locator('.status').getByText('3 personen · 11 punten').waitFor();
  await page.getByRole('button', { name: 'Klaar' }).click();
  await page.getByRole('button', { name: 'Plaats aanwijzen…' }).waitFor();
});

test('a name in a place’s popup opens that person', async () => {
  // Oostende: Jan's senior years, the one place of a single phase.
  // On a busy machine the map may still be gliding from the previous test when
  // the marker is clicked, and the click then lands beside it: click again
  // until the popup shows.
  const marker = page.locator('.leaflet-overlay-pane path[stroke="#fff"][fill="#d2521e"]');
  const popup = page.locator('.leaflet-popup');
  for (let attempt = 1; ; attempt++) {
    await marker.click();
    try {
      await popup.getByText('Senior · 1').waitFor({ timeout: 5000 });
      break;
    } catch (error) {
      if (attempt === 5) throw error;
    }
  }
  assert.match(await popup.innerText(), /^Oostende\n/);
  await popup.getByRole('link', { name: 'PEETERS Jan' }).click();
  await page.locator('.tabs .tab.active', { hasText: 'Persoon' }).waitFor();
  await page.getByRole('heading', { name: /PEETERS Jan/ }).waitFor();
});

test('a visit after another tab draws the outlines without reading them again', async () => {
  const reads = sentCount('geo_layer_path');
  assert.ok(reads >= 2, String(reads));
  await page.locator('.tabs .tab', { hasText: 'Kaart' }).click();
  await page.locator('.leaflet-base-pane svg path').nth(50).waitFor({ state: 'attached' });
  await page.locator('.geolabel').first().waitFor({ state: 'attached' });
  assert.equal(sentCount('geo_layer_path'), reads);
});

test('another tree opened leaves nothing of the previous one in the map view', async () => {
  await page.locator('.tabs .tab', { hasText: 'Kaart' }).click();
  await page.getByRole('button', { name: 'Plaats aanwijzen…' }).click();
  const card = page.locator('.card.assign');
  await card.locator('.candidate', { hasText: 'PEETERS Jan' }).waitFor();
  // First the question about unsaved changes, then the path.
  const answer = (d) => (d.type() === 'prompt' ? d.accept(join(folder, 'other.ged')) : d.accept());
  page.on('dialog', answer);
  await page.getByRole('button', { name: 'Openen…' }).click();
  await page.locator('.file-line', { hasText: 'other.ged' }).waitFor();
  page.off('dialog', answer);
  await page.locator('.person-list .row', { hasText: 'VERMEER' }).first().waitFor();
  await card.waitFor({ state: 'detached' });
  await page.locator('.status').getByText('Kies een persoon.').waitFor();
  assert.equal(await page.getByText('PEETERS').count(), 0);
  await screenshot(page, 'map-03-other-tree');
});
