// Browser test of the export view on a tree whose media records name files
// outside the tree folder, as a tree received from someone else may: the
// summary lists them as left out before the export, the export's answer after
// it, and the package carries only the tree's own photo.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, join } from 'node:path';
import { closeSession, openSession, screenshot, showTree, stretched, writePng } from './harness.mjs';

let session;
let page;
let elsewhere;
let scratch;

const button = (name) => page.getByRole('button', { name, exact: true });

before(async () => {
  // The user's own files, beside the folder the tree will be copied into.
  elsewhere = mkdtempSync(join(tmpdir(), 'virelda-e2e-mine-'));
  writeFileSync(join(elsewhere, 'geheim.txt'), 'my own notes');
  writePng(join(elsewhere, 'eigen.png'), 40, 30, () => [200, 10, 10]);
  scratch = mkdtempSync(join(tmpdir(), 'virelda-e2e-tree-'));
  writeFileSync(
    join(scratch, 'ontvangen.ged'),
    '0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n' +
      '0 @I1@ INDI\n1 NAME Jan /Jansen/\n1 OBJE @M1@\n1 OBJE @M2@\n1 OBJE @M3@\n' +
      '0 @M1@ OBJE\n1 FILE foto.png\n' +
      `0 @M2@ OBJE\n1 FILE ../${basename(elsewhere)}/geheim.txt\n1 _KIND HISTORICAL_DOCUMENT\n` +
      `0 @M3@ OBJE\n1 FILE ${join(elsewhere, 'eigen.png')}\n` +
      '0 TRLR\n',
  );
  session = await openSession({ tree: join(scratch, 'ontvangen.ged'), env: { WERVLAAN_LANG: 'nl' } });
  page = session.page;
  writePng(join(session.folder, 'foto.png'), 40, 30, () => [10, 200, 10]);
  await showTree(session);
  await page.locator('.tabs .tab', { hasText: 'Export' }).click();
});

after(async () => {
  await closeSession(session);
  rmSync(elsewhere, { recursive: true, force: true });
  rmSync(scratch, { recursive: true, force: true });
});

test('media outside the tree folder are listed as left out and stay home', async () => {
  await button('Iedereen').click();
  await page.getByRole('checkbox', { name: /^PDF/ }).uncheck();
  await page.getByRole('checkbox', { name: /^GEDCOM 5\.5\.1/ }).check();
  const listed = page.locator('.summary .left-out');
  await listed.getByText('2 bestanden buiten de map van de stamboom gaan niet mee:').waitFor();
  assert.deepEqual(await listed.locator('li').allInnerTexts(), [
    `../${basename(elsewhere)}/geheim.txt`,
    join(elsewhere, 'eigen.png'),
  ]);
  await screenshot(page, 'export-outside-01-plan');

  const out = join(session.folder, 'pakket.zip');
  page.once('dialog', (dialog) => void dialog.accept(out));
  await button('Exporteren…').click();
  await page.getByText('Klaar:', { exact: true }).waitFor({ timeout: stretched(60000) });
  // The answer lists them again under what was written.
  assert.equal(await page.locator('.summary .left-out').count(), 2);
  const entries = execFileSync('unzip', ['-Z1', out], { encoding: 'utf8' }).trim().split('\n').sort();
  assert.deepEqual(entries, ['foto.png', 'ontvangen.ged']);
  await screenshot(page, 'export-outside-02-written');
});
