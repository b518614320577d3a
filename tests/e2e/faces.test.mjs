// Browser test of the face search with the stand-in models of tools/models in
// the resource folder: the stand-in detector takes bright squares on a dark
// photo for faces, and the stand-in embedder tells a red square from a green
// one. A search adds a box per face; once one face is tagged and the family
// photo saved, a new search on the photo proposes that person for it, and
// Enter takes the proposal.
//   VIRELDA_CMD, VIRELDA_UI_DIST, VIRELDA_SCREENSHOTS as for views.test.mjs;
//   VIRELDA_STAND_IN_MODELS: the folder the stand-in models are made in
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { copyFileSync, mkdirSync, mkdtempSync, rmSync, symlinkSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { closeSession, openSession, screenshot, searchPersons, showTree, writePng } from './harness.mjs';

const here = dirname(fileURLToPath(import.meta.url));
let session;
let page;
let resources;

// A red face at (64, 96) and a green one at (384, 256), 128 pixels each, on
// the stand-in detector's 32-pixel grid and sharing no row or column.
const RED = [230, 20, 20];
const GREEN = [20, 230, 20];
function facesPhoto(x, y) {
  if (x >= 64 && x < 192 && y >= 96 && y < 224) return RED;
  if (x >= 384 && x < 512 && y >= 256 && y < 384) return GREEN;
  return [0, 0, 0];
}

before(async () => {
  resources = mkdtempSync(join(tmpdir(), 'virelda-resources-'));
  mkdirSync(join(resources, 'models'));
  const standIns = process.env.VIRELDA_STAND_IN_MODELS;
  copyFileSync(join(standIns, 'yunet_squares.onnx'), join(resources, 'models', 'yunet.onnx'));
  copyFileSync(join(standIns, 'arcface_matrix.onnx'), join(resources, 'models', 'arcface_mbf.onnx'));
  symlinkSync(join(here, '../../resources/data'), join(resources, 'data'));
  session = await openSession({ args: ['--resources', resources] });
  page = session.page;
  writePng(join(session.folder, 'faces.png'), 640, 480, facesPhoto);
  writePng(join(session.folder, 'three.png'), 640, 480, threeRedFaces);
  await showTree(session);
});

after(async () => {
  await closeSession(session);
  rmSync(resources, { recursive: true, force: true });
});

// Three red faces in a row and a green one below the middle: on the stand-in
// detector's grid, 8 cells apart along a row, so that each is found alone.
function threeRedFaces(x, y) {
  const inSquare = (left, top) => x >= left && x < left + 128 && y >= top && y < top + 128;
  if (inSquare(0, 32) || inSquare(256, 32) || inSquare(512, 32)) return RED;
  if (inSquare(256, 320)) return GREEN;
  return [0, 0, 0];
}

const facesFound = (text) => page.getByText(text).first().waitFor();

async function openPhoto(button, file = 'faces.png') {
  page.once('dialog', (d) => d.accept(join(session.folder, file)));
  await page.getByRole('button', { name: button }).click();
  await page.getByText(`${file} · 640×480`).waitFor();
  await page.waitForFunction(() => (document.querySelector('svg.overlay')?.getBoundingClientRect().width ?? 0) > 100);
}

test('a face search adds a box for each face', async () => {
  await searchPersons(page, 'Pieter');
  await page.locator('.person-list .row', { hasText: 'Pieter' }).first().click();
  await page.locator('.tabs .tab', { hasText: 'Photos' }).click();
  await openPhoto('Choose a photo…');
  await page.getByRole('button', { name: 'Search faces' }).click();
  await facesFound('2 faces found, 2 new; 0 with a name suggestion.');
  await page.getByRole('heading', { name: 'Rectangles (2)' }).waitFor();
  await screenshot(page, 'faces-01-found');

  // The first box, the red face, is selected; it becomes Pieter, and the
  // family photo is saved with it.
  await page.locator('.box-card').getByRole('button', { name: 'Selected person' }).click();
  await page.locator('.box-row', { hasText: 'VERMEER Pieter' }).waitFor();
  await page.getByRole('button', { name: 'Save family photo' }).click();
  await page.getByRole('button', { name: 'Save changes' }).waitFor();
});

test('a later search proposes the tagged person, and Enter takes the proposal', async () => {
  await openPhoto('Other photo…');
  await page.getByText('Not saved yet. Name:').waitFor();
  await page.getByRole('button', { name: 'Search faces' }).click();
  await facesFound('2 faces found, 2 new; 1 with a name suggestion.');
  const proposal = page.locator('.box-row', { hasText: /suggestion: VERMEER Pieter \d+%/ });
  await proposal.waitFor();
  await screenshot(page, 'faces-02-proposed');
  await page.keyboard.press('Enter');
  await page.locator('.box-row', { hasText: /^\s*VERMEER Pieter/ }).waitFor();
  assert.equal(await page.locator('.box-row', { hasText: 'VERMEER Pieter' }).count(), 1);
  assert.equal(await page.locator('.box-row', { hasText: '(not linked yet)' }).count(), 1);
  await screenshot(page, 'faces-03-confirmed');
  assert.deepEqual(session.pageErrors, []);
});

test('a person linked on a photo is not proposed again there, and a second link asks first', async () => {
  await openPhoto('Other photo…', 'three.png');
  await page.getByRole('button', { name: 'Search faces' }).click();
  // The three red faces all look like Pieter.
  await facesFound('4 faces found, 4 new; 3 with a name suggestion.');
  await page.locator('.box-row', { hasText: /suggestion: VERMEER Pieter/ }).nth(2).waitFor();
  await page.keyboard.press('Enter');
  await page.locator('.box-row', { hasText: /^\s*VERMEER Pieter/ }).waitFor();
  // Pieter is on the photo now: the other red faces propose him no more.
  assert.equal(await page.locator('.box-row', { hasText: 'suggestion: VERMEER Pieter' }).count(), 0);
  await page.keyboard.press('Enter');
  await page.keyboard.press('Enter');
  assert.equal(await page.locator('.box-row', { hasText: 'VERMEER Pieter' }).count(), 1);
  await screenshot(page, 'faces-04-once');

  // Linking him to a second rectangle by hand asks first; no keeps him once.
  await page.locator('.box-row').nth(1).click();
  const question = new Promise((resolve) =>
    page.once('dialog', (d) => {
      resolve(d.message());
      void d.dismiss();
    }),
  );
  await page.locator('.box-card').getByRole('button', { name: 'Selected person' }).click();
  assert.equal(await question, 'VERMEER Pieter is already on this photo. Link them to this rectangle too?');
  assert.equal(await page.locator('.box-row', { hasText: 'VERMEER Pieter' }).count(), 1);
  // Yes links him twice, as asked.
  page.once('dialog', (d) => void d.accept());
  await page.locator('.box-card').getByRole('button', { name: 'Selected person' }).click();
  await page.locator('.box-row', { hasText: 'VERMEER Pieter' }).nth(1).waitFor();
  assert.deepEqual(session.pageErrors, []);
});
