// Browser test of the language: the interface in English, on a tree with
// findings, family photos with quality warnings and a merge with every kind
// of text the core words (new persons, a doubtful one, a family with a
// partner unknown, a photo, records it does not take over), walked view by
// view. No Dutch text of the core's catalog or of the interface's table may
// show on the page, in the two report files the merge writes, or in the lines
// of its apply.
//   VIRELDA_CMD, VIRELDA_UI_DIST, VIRELDA_SCREENSHOTS as for views.test.mjs
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { closeSession, openSession, screenshot, searchPersons, showTree, writePng } from './harness.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const root = join(here, '../..');

// Mine: the audit tree (a death before the birth, a duplicate family, an
// unused note) with two family photos, one too small and too dark, one whose
// file is missing, and two persons the other file's Kees could be.
const KEES = '1 NAME Kees /Visser/\n1 SEX M\n1 BIRT\n2 DATE 1880\n';
const mine = readFileSync(join(here, 'audit.ged'), 'utf8')
  .replace('1 FAMS @F1@\n0 @I2@ INDI', '1 FAMS @F1@\n1 OBJE @O1@\n2 _RECT 10,10,60,60\n1 OBJE @O2@\n0 @I2@ INDI')
  .replace(
    '0 TRLR',
    [
      '0 @O1@ OBJE\n1 FILE dark.png\n1 _KIND FAMILY_PHOTO\n1 TITL Dark\n1 _DATE 1850',
      '0 @O2@ OBJE\n1 FILE gone.png\n1 _KIND FAMILY_PHOTO\n1 TITL Gone',
      `0 @K1@ INDI\n${KEES}0 @K2@ INDI\n${KEES}0 TRLR`,
    ].join('\n'),
  );

// Theirs: Pieter with an occupation and a photo, a new child with a birth
// date and place, a mother alone with a new child, one Kees, and records of
// kinds the merge leaves.
const theirs = [
  '0 HEAD\n1 SOUR Ander\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8',
  '0 @P1@ INDI\n1 NAME Pieter /Vermeer/\n1 SEX M\n1 BIRT\n2 DATE 3 APR 1902\n2 PLAC Brugge\n1 OCCU Bakker\n1 FAMS @G1@\n1 OBJE @M1@',
  '0 @P2@ INDI\n1 NAME Rosa /Claeys/\n1 SEX F\n1 BIRT\n2 DATE 1905\n1 FAMS @G1@',
  '0 @P3@ INDI\n1 NAME Jef /Vermeer/\n1 SEX M\n1 BIRT\n2 DATE 8 MAR 1932\n2 PLAC Gent\n1 FAMC @G1@',
  `0 @P4@ INDI\n${KEES.trimEnd()}`,
  '0 @P5@ INDI\n1 NAME Mira /Noor/\n1 SEX F\n1 BIRT\n2 DATE 1931\n1 FAMS @G2@',
  '0 @P6@ INDI\n1 NAME Tijs /Noor/\n1 SEX M\n1 BIRT\n2 DATE 1955\n1 FAMC @G2@',
  '0 @G1@ FAM\n1 HUSB @P1@\n1 WIFE @P2@\n1 CHIL @P3@',
  '0 @G2@ FAM\n1 WIFE @P5@\n1 CHIL @P6@',
  '0 @M1@ OBJE\n1 FILE pieter.png\n1 FORM png',
  '0 @R1@ REPO\n1 NAME Archief',
  '0 @R2@ REPO\n1 NAME Ander archief',
  '0 @T1@ _TODO\n1 NOTE zoeken',
  '0 TRLR\n',
].join('\n');

// Every Dutch text of the core's catalog and of the interface's table that
// reads otherwise in English, as a pattern: its placeholders stand for any
// text, and it must stand as words of its own.
function dutchTexts() {
  const unquote = (literal) => JSON.parse(literal);
  const pairs = [];
  const catalog = readFileSync(join(root, 'src/base/texts.cpp'), 'utf8');
  const rows = catalog.slice(catalog.indexOf('kRows[] = {'), catalog.indexOf('\n};\n', catalog.indexOf('kRows[] = {')));
  const literal = String.raw`"(?:[^"\\\n]|\\.)*"`;
  const join_ = (group) => group.match(new RegExp(literal, 'g')).map(unquote).join('');
  const row = new RegExp(String.raw`\{\s*((?:${literal}\s*)+),\s*((?:${literal}\s*)+)\}`, 'g');
  for (const m of rows.matchAll(row)) pairs.push([join_(m[1]), join_(m[2])]);
  for (const file of ['ui_texts_1.ts', 'ui_texts_2.ts']) {
    const text = readFileSync(join(root, 'ui/src/lib/texts', file), 'utf8');
    for (const m of text.matchAll(/^\s*\[("(?:[^"\\]|\\.)*"), ("(?:[^"\\]|\\.)*")\],$/gm)) pairs.push([unquote(m[1]), unquote(m[2])]);
  }
  const escape = (s) => s.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
  return pairs
    .filter(([nl, en]) => nl !== en && nl.replace(/\{\w+\}/g, '').replace(/[^\p{L}]/gu, '').length >= 4)
    .map(([nl]) => ({
      text: nl,
      pattern: new RegExp(
        `(?<!\\p{L})${nl.split(/\{\w+\}/).map((piece) => escape(piece).replace(/\s+/g, '\\s+')).join('[\\s\\S]*?')}(?!\\p{L})`,
        'u',
      ),
    }));
}

let scratch;
let session;
let page;
let texts;
const seen = [];

// The catalog texts found in `text`, less those the tree's own data holds.
function dutchIn(text, where) {
  const found = texts.filter(({ pattern }) => pattern.test(text)).map(({ text: nl }) => `${where}: ${nl}`);
  seen.push(...found);
  return found;
}

async function pageText() {
  return page.evaluate(() => {
    for (const details of document.querySelectorAll('details')) details.open = true;
    const attributes = [...document.querySelectorAll('[title], [placeholder], [aria-label], [alt]')].flatMap((el) =>
      ['title', 'placeholder', 'aria-label', 'alt'].map((name) => el.getAttribute(name) ?? ''),
    );
    return `${document.body.innerText}\n${attributes.join('\n')}`;
  });
}

async function noDutch(where) {
  await page.waitForTimeout(300);
  const found = dutchIn(await pageText(), where);
  await screenshot(page, `english-${where}`);
  assert.deepEqual(found, []);
}

const tab = (name) => page.locator('.tabs .tab', { hasText: name }).click();

before(async () => {
  scratch = mkdtempSync(join(tmpdir(), 'virelda-english-'));
  writeFileSync(join(scratch, 'mine.ged'), mine);
  session = await openSession({ tree: join(scratch, 'mine.ged'), env: { WERVLAAN_LANG: 'en' } });
  page = session.page;
  writePng(join(session.folder, 'dark.png'), 300, 200, () => [20, 20, 20]);
  writeFileSync(join(session.folder, 'other.ged'), theirs);
  writePng(join(session.folder, 'pieter.png'), 400, 300, (x, y) => [(x * 255) / 400, (y * 255) / 300, 90]);
  // What the tree's own data says may show in any language.
  const data = `${mine}\n${theirs}`;
  texts = dutchTexts().filter(({ pattern }) => !pattern.test(data));
  assert.ok(texts.length > 500, `${texts.length} texts`);
  await showTree(session);
});

after(async () => {
  await closeSession(session);
  rmSync(scratch, { recursive: true, force: true });
});

test('the person, tree, places, map and export views speak English', async () => {
  await searchPersons(page, 'Karel');
  await page.locator('.person-list .row', { hasText: 'Karel' }).first().click();
  await page.getByRole('heading', { name: /DEWITTE Karel/ }).waitFor();
  await noDutch('person');
  await tab('Tree');
  await page.locator('g.box').first().waitFor();
  await noDutch('tree');
  await tab('Places');
  await page.getByText(/places ·/).first().waitFor();
  await noDutch('places');
  await tab('Map');
  await page.waitForTimeout(1000);
  await noDutch('map');
  await tab('Export');
  await page.getByRole('heading', { name: 'Summary' }).first().waitFor();
  await noDutch('export');
});

test('the checks view shows the core findings in English', async () => {
  await tab('Checks');
  await page.getByText('died (1940) before birth (1950)').waitFor();
  await noDutch('checks');
});

test('the photos view shows the quality warnings in English', async () => {
  await searchPersons(page, 'Pieter');
  await page.locator('.person-list .row', { hasText: 'Pieter' }).first().click();
  await tab('Photos');
  await page.locator('#photos-show').selectOption('all');
  await page.getByText(/⚠ too dark \(mean brightness 20\/255\)/).waitFor();
  await page.getByText('⚠ file missing').waitFor();
  await page.getByText(/⚠ low resolution/).first().waitFor();
  await noDutch('photos');
  await page.getByRole('button', { name: 'Edit' }).first().click();
  await page.locator('svg.overlay g.box').first().waitFor();
  await noDutch('photo-editor');
  await page.getByRole('button', { name: '‹ Overview' }).click();
});

test('the merge view, its report and its apply speak English', async () => {
  await tab('Merge');
  page.once('dialog', (d) => d.accept(join(session.folder, 'other.ged')));
  await page.getByRole('button', { name: 'Choose file…' }).click();
  await page.getByRole('region', { name: 'Summary' }).waitFor();
  await page.getByText('1 person could not be matched with certainty; choose yourself.').waitFor();
  await page.getByText('2 possibilities').first().waitFor();
  await page.getByText('Not compared:').waitFor();
  await noDutch('merge');
  const panels = page.locator('details[data-person], details[data-family]');
  assert.ok((await panels.count()) >= 3);
  const text = await pageText();
  for (const words of ['New person', 'Occupation', 'Add child', 'repositories', 'record with tag _TODO', 'unknown x NOOR Mira']) {
    assert.ok(text.includes(words), words);
  }
  assert.match(text, /VERMEER Jef \(born 8 MAR 1932, Gent\)/);
  assert.match(text, /is copied from .*pieter\.png/);

  const reported = page.waitForResponse((r) => new URL(r.url()).pathname === '/invoke/merge_report');
  await page.getByRole('button', { name: 'Save and open report…' }).click();
  const report = readFileSync(await (await reported).json(), 'utf8');
  assert.match(report, /^COMPARISON OF TWO GEDCOM FILES\n/);
  assert.deepEqual(dutchIn(report, 'comparison report'), []);

  await page.getByRole('button', { name: /^Apply \(\d+\)$/ }).click();
  await page.getByRole('status', { name: 'Merged' }).waitFor();
  await noDutch('merged');
  const file = readdirSync(session.folder).find((name) => name.startsWith('merge-report-'));
  const merged = readFileSync(join(session.folder, file), 'utf8');
  assert.match(merged, /^REPORT OF A MERGE\n/);
  assert.match(merged, /\+ new person VERMEER Jef/);
  assert.deepEqual(dutchIn(merged, 'merge report'), []);
});

test('the questions wizard speaks English, step by step', async () => {
  await tab('Ask family');
  await page.getByText('Ask your family for information').waitFor();
  await noDutch('ask');
  const step = (n) => page.locator(`[data-step="${n}"]`);
  const next = () => page.getByRole('button', { name: 'Next ›' }).click();
  await next();
  await step(2).locator('input.recipient-name').fill('Rosa Claeys');
  await noDutch('ask-2');
  await next();
  await step(3).getByText('This is still missing in the family tree. Tick what you want to ask.').waitFor();
  await noDutch('ask-3');
  await next();
  await step(4).waitFor();
  await noDutch('ask-4');
  await next();
  await step(5).getByRole('button', { name: 'Create e-mail' }).waitFor();
  await noDutch('ask-5');
  assert.deepEqual(seen, []);
  assert.deepEqual(session.pageErrors, []);
});
