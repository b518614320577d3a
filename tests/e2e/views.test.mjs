// Browser tests of the interface: Debian's Chromium, driven by playwright-core,
// against `virelda-cmd --serve` on a copy of a small tree. Every test leaves a
// screenshot in VIRELDA_SCREENSHOTS for review.
//   VIRELDA_CMD          the built virelda-cmd
//   VIRELDA_UI_DIST      the built interface (ui/dist)
//   VIRELDA_SCREENSHOTS  where the screenshots go
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { closeSession, openSession, screenshot, searchPersons, showTree } from './harness.mjs';

let session;
let page;
let folder;
let sent;

function shot(name) {
  return screenshot(page, name);
}

// The notice or error banner's text once it shows `text`.
async function banner(text) {
  await page.getByText(text).first().waitFor();
}

before(async () => {
  session = await openSession();
  ({ folder, page, sent } = session);
  await showTree(session);
});

after(() => closeSession(session));

test('finds a person, and looking and leaving sends no edit', async () => {
  await searchPersons(page, 'Anna');
  await page.locator('.person-list .row', { hasText: 'Anna' }).click();
  await page.getByRole('heading', { name: /VERMEER Anna/ }).waitFor();
  await page.getByRole('button', { name: 'Edit', exact: true }).click();
  await page.getByRole('button', { name: 'Cancel', exact: true }).click();
  await page.getByRole('button', { name: 'Tree', exact: true }).first().click();
  await page.locator('.tabs .tab', { hasText: 'Person' }).click();
  await shot('01-person');
  assert.equal(sent.filter((c) => c.startsWith('update_')).length, 0);
  await assert.doesNotReject(page.locator('.file-line .chip', { hasText: 'changed' }).waitFor({ state: 'detached' }));
});

test('changes the name and the birth date typed key by key, then saves', async () => {
  await page.getByRole('button', { name: 'Edit', exact: true }).click();
  await page.getByLabel('Given names').fill('Anna Maria');
  const year = page.locator('.event').first().getByLabel('Year');
  await year.fill('');
  await year.pressSequentially('1990-12-31');
  await page.locator('.head').getByRole('button', { name: 'Save', exact: true }).click();
  await banner('Person saved');
  await page.getByRole('heading', { name: /VERMEER Anna Maria/ }).waitFor();
  await page.getByText('31 DEC 1990').first().waitFor();
  await shot('02-edited');
  await page.keyboard.press('Control+s');
  await banner('Saved (');
  const saved = readFileSync(join(folder, 'tree.ged'), 'utf8');
  assert.match(saved, /1 NAME Anna Maria \/Vermeer\//);
  assert.match(saved, /2 DATE 31 DEC 1990/);
  await shot('03-saved');
});

test('undoes and redoes the edit', async () => {
  await page.getByRole('button', { name: /Undo/ }).click();
  await page.getByRole('heading', { name: /VERMEER Anna$/ }).waitFor();
  await page.getByRole('button', { name: /Redo/ }).click();
  await page.getByRole('heading', { name: /VERMEER Anna Maria/ }).waitFor();
  await shot('04-undo-redo');
});

test('walks the tree view', async () => {
  await page.locator('.tabs .tab', { hasText: 'Tree' }).click();
  await page.locator('g.box[data-xref="@I1@"]').click();
  await page.locator('g.box[data-xref="@I3@"]').waitFor();
  await shot('05-tree');
  await page.locator('g.box[data-xref="@I3@"]').dblclick();
  await page.getByRole('heading', { name: /VERMEER Anna Maria/ }).waitFor();
});

// Resolves once the boxes of `xrefs` lie whole inside the tree's canvas.
function inSight(xrefs) {
  return page.waitForFunction((list) => {
    const canvas = document.querySelector('.tree .canvas')?.getBoundingClientRect();
    return list.every((xref) => {
      const box = document.querySelector(`g.box[data-xref="${xref}"]`)?.getBoundingClientRect();
      return canvas && box && box.left >= canvas.left && box.right <= canvas.right &&
        box.top >= canvas.top && box.bottom <= canvas.bottom;
    });
  }, xrefs);
}

test('a click in the person picker picks the row that was pressed, also when a late answer moves the rows', async () => {
  await page.locator('.tabs .tab', { hasText: 'Tree' }).click();
  // The answer for "Dewitte" is held back until the row under the pointer has been pressed.
  let release;
  const held = new Promise((resolve) => (release = resolve));
  await page.route('**/invoke/list_persons', async (route) => {
    if (JSON.parse(route.request().postData() ?? '{}').query === 'Dewitte') await held;
    await route.continue();
  });
  try {
    await page.getByRole('button', { name: 'Relationship with…' }).click();
    const picker = page.getByRole('dialog', { name: 'Second person for the relationship' });
    const rows = picker.locator('button.result');
    await rows.filter({ hasText: 'CLAEYS Rosa' }).waitFor();
    const pressedName = (await rows.nth(0).textContent()).trim();
    const pressedXref = await rows.nth(0).getAttribute('data-xref');
    await picker.locator('input').fill('Dewitte');
    const box = await rows.nth(0).boundingBox();
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await page.mouse.down();
    release();
    // The answer replaces the rows: another person lies under the pointer now.
    await page.waitForFunction(
      (name) => ![...document.querySelectorAll('[role="dialog"] button.result')].some((b) => b.textContent.trim() === name),
      pressedName,
    );
    const asked = page.waitForRequest((r) => new URL(r.url()).pathname === '/invoke/relationship');
    await page.mouse.up();
    await picker.waitFor({ state: 'detached' });
    assert.equal(JSON.parse((await asked).postData()).b, pressedXref);
  } finally {
    await page.unroute('**/invoke/list_persons');
  }
  await shot('05-tree-picked');
  await page.getByRole('button', { name: 'Back to the tree' }).click();
});

test('the tree opens with the person and the parents in sight, also four generations up', async () => {
  await page.locator('.tabs .tab', { hasText: 'Tree' }).click();
  await inSight(['@I3@', '@I1@', '@I2@']);
  const up = page.getByLabel('Up');
  await up.fill('4');
  await up.press('Tab');
  await inSight(['@I3@', '@I1@', '@I2@']);
  await shot('05-tree-four-up');
  await page.locator('.tabs .tab', { hasText: 'Person' }).click();
});

test('the checks view lists the planted error', async () => {
  await page.locator('.tabs .tab', { hasText: 'Checks' }).click();
  await shot('06-checks');
  await page.getByText('died (1940) before birth (1950)').waitFor();
  await shot('06-checks');
});

test('the findings stay on a language switch and are worded in the new language', async () => {
  // The core words the findings; the page keeps them on screen while it asks
  // for them again, so "No findings" never shows in between.
  const noFindings = [];
  const watch = setInterval(() => {
    void page
      .locator('.checks')
      .textContent()
      .then((text) => text && /No findings|Geen meldingen/.test(text) && noFindings.push(text))
      .catch(() => {});
  }, 20);
  try {
    await page.getByLabel('Language').selectOption('nl');
    await page.getByText('overleden (1940) vóór geboorte (1950)').waitFor();
    await page.locator('table.list').waitFor();
    await shot('06-checks-dutch');
    await page.getByLabel('Taal').selectOption('en');
    await page.getByText('died (1940) before birth (1950)').waitFor();
  } finally {
    clearInterval(watch);
  }
  assert.deepEqual(noFindings, []);
});

test('makes a backup', async () => {
  await page.getByRole('button', { name: 'Backup' }).click();
  await banner(/^Backup made: tree_/);
  assert.ok(readdirSync(folder).some((f) => f.endsWith('.zip')));
  await shot('07-backup');
});

test('opens another tree', async () => {
  // First the question about unsaved changes, then the path.
  const answer = (d) => (d.type() === 'prompt' ? d.accept(join(folder, 'other.ged')) : d.accept());
  page.on('dialog', answer);
  await page.getByRole('button', { name: 'Open…' }).click();
  await page.locator('.file-line', { hasText: 'other.ged' }).waitFor();
  page.off('dialog', answer);
  await shot('08-opened');
});

test('switches the language', async () => {
  await page.getByLabel('Language').selectOption('nl');
  await page.locator('.tabs .tab', { hasText: 'Persoon' }).waitFor();
  await shot('09-dutch');
  await page.getByLabel('Taal').selectOption('en');
  await page.locator('.tabs .tab', { hasText: 'Person' }).waitFor();
});
