// Browser test of the photos view on a copy of tree.ged with a photo beside
// it: the photo is opened, two rectangles are drawn and linked, a portrait is
// cut from one and the whole is saved as a family photo (which cuts the other
// portrait); the person editor and the tree view then show the pictures, and
// the family photo opens again from the person editor.
//   VIRELDA_CMD, VIRELDA_UI_DIST, VIRELDA_SCREENSHOTS as for views.test.mjs
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { closeSession, openSession, screenshot, searchPersons, showTree, writePng } from './harness.mjs';

const WIDTH = 640;
const HEIGHT = 480;
let session;
let page;
let folder;
let sent;
let pageErrors;
// The arguments of each save_family_photo, in order.
const familySaves = [];

// A small RGB PNG with a gradient, so that crops and thumbnails have something to show.
const writePhoto = (path) => writePng(path, WIDTH, HEIGHT, (x, y) => [(x * 255) / WIDTH, (y * 255) / HEIGHT, 128]);

const tab = (name) => page.locator('.tabs .tab', { hasText: name }).click();
const banner = (text) => page.getByText(text).first().waitFor();

async function pick(name) {
  await searchPersons(page, name);
  await page.locator('.person-list .row', { hasText: name }).first().click();
}

// In the page: the x of a person's rectangle on the photo in preview pixels
// (null without one) or, given `near`, whether it lies within a preview pixel
// of that (the tree keeps whole photo pixels, 2.5 preview pixels each here).
function rectX([who, near]) {
  const box = [...document.querySelectorAll('svg.overlay g.box')].find((g) => g.textContent.includes(who));
  const x = box ? Number(box.querySelector('rect.area').getAttribute('x')) : null;
  return near === undefined ? x : x !== null && Math.abs(x - near) < 3;
}
const boxX = (name) => page.evaluate(rectX, [name]);
const boxNear = (name, x) => page.waitForFunction(rectX, [name, x]);

// Ctrl+Z or Ctrl+Y in the shell, waiting for the core to have done it.
async function treeStep(key) {
  const done = page.waitForResponse((r) => /^\/invoke\/(undo|redo)$/.test(new URL(r.url()).pathname));
  await page.keyboard.press(key);
  await done;
}

// Answers the next open prompt with `path`; resolves with the prompt's title.
function answerPrompt(path) {
  return new Promise((resolve) =>
    page.once('dialog', (d) => {
      resolve(d.message());
      void d.accept(path);
    }),
  );
}

// Draws a rectangle on the photo between two points given as shares of its shown size.
async function draw(from, to) {
  const area = await page.locator('svg.overlay').boundingBox();
  await page.mouse.move(area.x + area.width * from[0], area.y + area.height * from[1]);
  await page.mouse.down();
  await page.mouse.move(area.x + area.width * to[0], area.y + area.height * to[1], { steps: 5 });
  await page.mouse.up();
}

before(async () => {
  session = await openSession();
  ({ page, folder, sent, pageErrors } = session);
  page.on('request', (r) => {
    if (new URL(r.url()).pathname === '/invoke/save_family_photo') familySaves.push(JSON.parse(r.postData()));
  });
  writePhoto(join(folder, 'scan.png'));
  await showTree(session);
});

after(() => closeSession(session));

test('opens a photo, links two rectangles, and saves a portrait and the family photo', async () => {
  await pick('Pieter');
  await page.getByRole('heading', { name: /VERMEER Pieter/ }).waitFor();
  await tab('Photos');
  await page.getByText('No family photos saved yet.').waitFor();
  page.once('dialog', (d) => d.accept(join(folder, 'scan.png')));
  await page.getByRole('button', { name: 'Choose a photo…' }).click();
  await page.getByText(`scan.png · ${WIDTH}×${HEIGHT}`).waitFor();
  await page.waitForFunction(() => (document.querySelector('svg.overlay')?.getBoundingClientRect().width ?? 0) > 100);

  // The first rectangle takes the person selected in the list, the second one
  // a person chosen in the picker.
  await draw([0.1, 0.2], [0.4, 0.8]);
  await page.getByRole('heading', { name: 'Rectangles (1)' }).waitFor();
  await page.locator('.box-card').getByRole('button', { name: 'Selected person' }).click();
  await page.locator('.box-row', { hasText: 'VERMEER Pieter' }).waitFor();
  await draw([0.55, 0.2], [0.9, 0.8]);
  await page.getByRole('heading', { name: 'Rectangles (2)' }).waitFor();
  await page.locator('.box-card').getByRole('button', { name: 'Choose…' }).click();
  await page.getByRole('dialog').getByPlaceholder('Search…').fill('Rosa');
  await page.getByRole('dialog').getByRole('button', { name: /CLAEYS Rosa/ }).click();
  await page.locator('.box-row', { hasText: 'CLAEYS Rosa' }).waitFor();
  // Their daughter may be on the photo too, and it was taken while both lived.
  await page.getByText('between 1905 and 1971').waitFor();
  await page.getByText('Possibly also in the photo (1)').waitFor();
  await page.locator('.box-card figure img').first().waitFor();
  await screenshot(page, 'photos-01-linked');

  // A portrait of the first person, from his youth.
  await page.locator('.box-row', { hasText: 'VERMEER Pieter' }).click();
  await page.locator('.box-card').getByLabel(/^Life phase/).selectOption('Youth');
  await page.locator('.box-card').getByRole('button', { name: 'Save portrait' }).click();
  await banner('Portrait saved for VERMEER Pieter');
  await page.locator('.box-card').getByText('Portrait saved:').waitFor();

  // The family photo; the second person's portrait is cut with it.
  const save = page.getByRole('button', { name: 'Save family photo' });
  assert.equal(await save.isEnabled(), true);
  await save.click();
  const saveChanges = page.getByRole('button', { name: 'Save changes' });
  await saveChanges.waitFor();
  await page.locator('.box-row', { hasText: 'CLAEYS Rosa' }).locator('.chip', { hasText: 'portrait' }).waitFor();
  assert.equal(await saveChanges.isDisabled(), true);
  await screenshot(page, 'photos-02-saved');

  assert.deepEqual(
    sent.filter((c) => ['save_portrait', 'set_media_phase', 'save_family_photo'].includes(c)),
    ['save_portrait', 'save_family_photo'],
  );
  // The portrait takes its life phase, and the family photo its portrait, in one step each.
  assert.equal(familySaves.at(-1).portraits.length, 1);
  const family = readdirSync(join(folder, 'images', 'family'));
  assert.equal(family.length, 1);
  assert.match(family[0], /^FAMILY_.*_01\.png$/);
  assert.equal(readdirSync(join(folder, 'images', 'originals')).length, 2);
  assert.ok(existsSync(join(folder, 'scan.png')), 'the opened photo stays where it was');
});

test('the person editor shows the portrait and the family photo', async () => {
  await tab('Person');
  await page.getByRole('heading', { name: /VERMEER Pieter/ }).waitFor();
  const photos = page.locator('.card', { hasText: 'Photos and documents' });
  await photos.locator('.media-item .chip', { hasText: 'portrait' }).waitFor();
  assert.equal(await photos.locator('.media-item select').inputValue(), 'Youth');
  await photos.locator('.media-item img.avatar').waitFor();
  await page.locator('.head img.avatar').waitFor();
  const family = page.locator('.card', { hasText: "Family photos (1)" });
  await family.locator('.family-tile', { hasText: '2 pers.' }).waitFor();
  await screenshot(page, 'photos-03-person');
});

test('the tree view shows the portraits in the boxes, also by life phase', async () => {
  await tab('Tree');
  for (const xref of ['@I1@', '@I2@']) await page.locator(`g.box[data-xref="${xref}"] image`).waitFor();
  assert.equal(await page.locator('g.box[data-xref="@I1@"] text').first().getAttribute('x'), '56');
  assert.equal(await page.locator('g.box[data-xref="@I3@"] text').first().getAttribute('x'), '8');
  await page.getByLabel(/^Photo/).selectOption('Youth');
  await page.locator('g.box[data-xref="@I1@"] image').waitFor();
  await screenshot(page, 'photos-04-tree');
  await page.getByLabel(/^Photo/).selectOption('');
});

test('the family photo opens again from the person editor, with nothing to save', async () => {
  await tab('Person');
  await page.locator('.family-tile').first().click();
  await page.locator('.tabs .tab.active', { hasText: 'Photos' }).waitFor();
  await page.getByRole('heading', { name: 'Rectangles (2)' }).waitFor();
  await page.locator('.bar .chip', { hasText: 'family photo' }).waitFor();
  assert.equal(await page.getByRole('button', { name: 'Save changes' }).isDisabled(), true);
  await screenshot(page, 'photos-05-reopened');
  await page.getByRole('button', { name: '‹ Overview' }).click();
  await page.getByRole('heading', { name: /Family photos \(1\/1\)/ }).waitFor();

  await tab('Person');
  await page.keyboard.press('Control+s');
  await banner('Saved (');
  const saved = readFileSync(join(folder, 'tree.ged'), 'utf8');
  assert.match(saved, /_KIND FAMILY_PHOTO/);
  // The file is GEDCOM 7: each tag's rectangle is written as a CROP.
  const crops = [...saved.matchAll(/^2 CROP\n3 TOP (\d+)\n3 LEFT (\d+)\n3 HEIGHT (\d+)\n3 WIDTH (\d+)$/gm)];
  assert.equal(crops.length, 2);
  for (const [crop, y, x, h, w] of crops.map((m) => [m[0], ...m.slice(1).map(Number)])) {
    assert.ok(x + w <= WIDTH && y + h <= HEIGHT && w > 0 && h > 0, crop);
  }
  assert.equal(saved.match(/^1 _FROM @/gm)?.length, 1);
  assert.deepEqual(pageErrors, []);
});

test('the editor follows undo and redo of the family photo and its portraits', async () => {
  await tab('Photos');
  await page.locator('.photo-card').getByRole('button', { name: 'Edit', exact: true }).click();
  await page.getByRole('heading', { name: 'Rectangles (2)' }).waitFor();
  const first = await boxX('CLAEYS Rosa');
  const area = await page.locator('g.box', { hasText: 'CLAEYS Rosa' }).locator('rect.area').boundingBox();
  await page.mouse.move(area.x + area.width / 2, area.y + area.height / 2);
  await page.mouse.down();
  await page.mouse.move(area.x + area.width / 2 - 40, area.y + area.height / 2, { steps: 5 });
  await page.mouse.up();
  const moved = await boxX('CLAEYS Rosa');
  assert.ok(moved < first);
  const saveChanges = page.getByRole('button', { name: 'Save changes' });
  await saveChanges.click();
  await banner('Family photo saved');

  // Undo puts the rectangle back where the tree now has it, redo moves it again.
  await treeStep('Control+z');
  await boxNear('CLAEYS Rosa', first);
  assert.equal(await saveChanges.isDisabled(), true);
  await treeStep('Control+y');
  await boxNear('CLAEYS Rosa', moved);
  assert.equal(await saveChanges.isDisabled(), true);

  // Undoing the save, and the family photo with the portrait cut with it,
  // leaves the photo open as one not yet saved; redo makes it the family
  // photo again.
  await treeStep('Control+z');
  await boxNear('CLAEYS Rosa', first);
  await treeStep('Control+z');
  await page.getByText('Not saved yet. Name:').waitFor();
  assert.equal(await page.locator('.bar .chip', { hasText: 'family photo' }).count(), 0);
  assert.equal(await boxX('CLAEYS Rosa'), first);
  await treeStep('Control+y');
  await page.locator('.bar .chip', { hasText: 'family photo' }).waitFor();
  assert.equal(await saveChanges.isDisabled(), true);
  await treeStep('Control+z');
  await page.getByText('Not saved yet. Name:').waitFor();

  // Saved again it is a new family photo, and both portraits are cut anew with it.
  const before = sent.length;
  await page.getByRole('button', { name: 'Save family photo' }).click();
  await page.locator('.box-row .chip', { hasText: 'portrait' }).nth(1).waitFor();
  await saveChanges.waitFor();
  assert.equal(familySaves.at(-1).existing, null);
  assert.deepEqual(familySaves.at(-1).tags.map((tag) => tag.xref).sort(), ['@I1@', '@I2@']);
  assert.deepEqual(
    sent.slice(before).filter((c) => c.startsWith('save_')),
    ['save_family_photo'],
  );
  assert.equal(familySaves.at(-1).portraits.length, 2);

  // The marks of the portraits follow their records: one undo takes them
  // with the photo.
  await treeStep('Control+z');
  await page.getByText('Not saved yet. Name:').waitFor();
  await page.waitForFunction(() => document.querySelectorAll('.box-row .chip').length === 0);
  await treeStep('Control+y');
  await page.waitForFunction(() => document.querySelectorAll('.box-row .chip').length === 2);
  await screenshot(page, 'photos-06-followed');
});

test('a press on the photo takes the box keys from a focused field', async () => {
  await page.locator('.side').getByLabel('Year').click();
  const area = await page.locator('g.box', { hasText: 'VERMEER Pieter' }).locator('rect.area').boundingBox();
  await page.mouse.click(area.x + area.width / 2, area.y + area.height / 2);
  await page.keyboard.press('Delete');
  await page.getByRole('heading', { name: 'Rectangles (1)' }).waitFor();
  assert.equal(await page.locator('g.box', { hasText: 'VERMEER Pieter' }).count(), 0);
});

test('a later open clears the error, and the side card keeps its texts inside', async () => {
  const other = page.getByRole('button', { name: 'Other photo…' });
  let title = answerPrompt(join(folder, 'missing.png'));
  await other.click();
  assert.equal(await title, 'Choose a photo');
  await page.getByRole('alert').waitFor();
  title = answerPrompt(join(folder, 'scan.png'));
  const loaded = page.waitForResponse((r) => new URL(r.url()).pathname === '/invoke/load_photo');
  await other.click();
  await title;
  await loaded;
  await page.getByText('Not saved yet. Name:').waitFor();
  await page.getByRole('alert').waitFor({ state: 'detached' });

  await page.waitForFunction(() => (document.querySelector('svg.overlay')?.getBoundingClientRect().width ?? 0) > 100);
  await draw([0.3, 0.2], [0.6, 0.8]);
  const card = page.locator('.box-card');
  // The label learns from the core whether the model is there.
  await card.locator('label.check', { hasText: /^\s*Remove background \(model not found\)\s*$/ }).waitFor();

  // A person with a long surname gives the family photo a long file name,
  // with no blank or hyphen to break at.
  await card.getByRole('button', { name: 'Choose…' }).click();
  const picker = page.getByRole('dialog');
  await picker.getByRole('button', { name: 'New person' }).click();
  await picker.getByLabel('Given names').fill('Marie');
  await picker.getByLabel('Surname').fill('Vandenbrouckeuytterhoevenverschaeveghem');
  await picker.getByRole('button', { name: 'Create' }).click();
  await page.locator('.box-row', { hasText: 'Marie' }).waitFor();
  await page.getByRole('button', { name: 'Save family photo' }).click();
  const file = page.locator('.side .card .muted', { hasText: 'FAMILY_VANDENBROUCKEUYTTERHOEVENVERSCHAEVEGHEM_Marie_01' });
  await file.waitFor();
  // Once laid out, the file name stays inside the card.
  await page.waitForFunction((el) => el.scrollWidth <= el.clientWidth, await file.elementHandle());
  await screenshot(page, 'photos-07-long-name');
  assert.deepEqual(pageErrors, []);
});

test('at 1400 × 900 the labels stay inside the photo and the actions of a rectangle in view', async () => {
  // Shown wider first: the photo shrinks with a window that narrows, as it
  // does when a scroll bar appears beside it.
  await page.setViewportSize({ width: 1700, height: 900 });
  await page.waitForFunction(() => (document.querySelector('svg.overlay')?.getBoundingClientRect().width ?? 0) > 900);
  await page.setViewportSize({ width: 1400, height: 900 });
  // The photo and its overlay, as wide as each other, inside the frame that shows them.
  await page.waitForFunction(() => {
    const frame = document.querySelector('.frame').getBoundingClientRect();
    const image = document.querySelector('.frame img').getBoundingClientRect();
    const svg = document.querySelector('svg.overlay').getBoundingClientRect();
    return svg.width > 100 && Math.abs(svg.width - image.width) < 1 && svg.right <= frame.right + 0.5;
  });
  // A rectangle at the photo's right edge, for the person with the long name.
  await draw([0.8, 0.3], [0.995, 0.6]);
  const card = page.locator('.box-card');
  await card.getByRole('button', { name: 'Choose…' }).click();
  await page.getByRole('dialog').getByPlaceholder('Search…').fill('Marie');
  // She is on this photo already: linking her a second time is asked first.
  const asked = answerPrompt();
  await page.getByRole('dialog').getByRole('button', { name: /VANDENBROUCKEUYTTERHOEVENVERSCHAEVEGHEM Marie/ }).click();
  assert.match(await asked, /is already on this photo\. Link them to this rectangle too\?$/);
  await page.getByRole('dialog').waitFor({ state: 'detached' });
  await page.waitForFunction(
    () => [...document.querySelectorAll('svg.overlay text.label')].filter((t) => t.textContent.includes('Marie')).length === 2,
  );
  const overlay = await page.locator('svg.overlay').boundingBox();
  // Inside the photo as shown: the frame around it cuts what lies beyond it,
  // and the frame narrows when a scroll bar appears beside it.
  await page.waitForFunction(() => {
    const frame = document.querySelector('.frame').getBoundingClientRect();
    const svg = document.querySelector('svg.overlay').getBoundingClientRect();
    const inside = (r) => r.left >= frame.left - 0.5 && r.right <= frame.right + 0.5 && r.top >= frame.top - 0.5;
    return (
      inside(svg) &&
      [...document.querySelectorAll('svg.overlay text.label, svg.overlay rect.handle')].every((el) =>
        inside(el.getBoundingClientRect()),
      )
    );
  });
  const within = async (locator) => {
    const box = await locator.boundingBox();
    return box !== null && box.y >= 0 && box.y + box.height <= 900;
  };
  const actionsInView = async () => {
    assert.ok(await within(card.getByRole('button', { name: 'Save portrait' })), 'Save portrait in view');
    assert.ok(await within(card.getByRole('button', { name: 'Delete rectangle' })), 'Delete rectangle in view');
  };
  await actionsInView();
  // Scrolled to the end of the side panel, the photo is still in view.
  await page.locator('.content').evaluate((el) => el.scrollTo(0, el.scrollHeight));
  const photo = await page.locator('.frame img').boundingBox();
  assert.ok(photo.y >= 0 && photo.y < 900 - photo.height / 2, `photo at ${photo.y}`);
  assert.ok(overlay.width > 100);
  await screenshot(page, 'photos-08-1400x900');

  // Back at the top of the panel, a rectangle chosen on the photo brings its
  // actions into view.
  await page.locator('.content').evaluate((el) => el.scrollTo(0, 0));
  await page.keyboard.press('Escape');
  await page.locator('.box-card').waitFor({ state: 'detached' });
  const first = await page.locator('g.box').first().locator('rect.area').boundingBox();
  await page.mouse.click(first.x + first.width / 2, first.y + first.height / 2);
  await card.waitFor();
  await actionsInView();
  await screenshot(page, 'photos-09-chosen-in-view');
  assert.deepEqual(pageErrors, []);
});
