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
  await showTree(session);
});

after(async () => {
  await closeSession(session);
  rmSync(resources, { recursive: true, force: true });
});

const facesFound = (text) => page.getByText(text).first().waitFor();

async function openPhoto(button) {
  page.once('dialog', (d) => d.accept(join(session.folder, 'faces.png')));
  await page.getByRole('button', { name: button }).click();
  await page.getByText('faces.png · 640×480').waitFor();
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
