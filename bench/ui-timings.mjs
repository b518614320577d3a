#!/usr/bin/env node
// Times the interface as a user meets it on a large tree: headless Chromium
// against `virelda-cmd --serve`, each step from the click (or the page's
// address) to its result on screen, a fresh server, page and copy of the tree
// for every run, so that a first visit is a first visit every time.
//
//   node bench/ui-timings.mjs [--cmd BUILD/src/hosts/virelda-cmd] [--runs N]
//                             [--factor 50] [--factor 200] [--all-steps]
//
// The trees are royal92 repeated FACTOR times (scale-gedcom.py), made under
// /tmp once and kept there between runs of the script (remove them with
// --clean). The export preview of everyone and the merge preview are timed on
// the x50 tree only unless --all-steps is given: on larger trees they take
// minutes. Between two steps the script waits a second, as a user does.
//
// For each tree it prints the median and the range of every step, in
// milliseconds.
import { execFileSync } from 'node:child_process';
import { copyFileSync, existsSync, mkdtempSync, rmSync, statSync } from 'node:fs';
import { availableParallelism, tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchPage, startServer } from '../tests/e2e/harness.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const root = resolve(here, '..');
const testdata = process.env.VIRELDA_TESTDATA ?? resolve(root, '../shared/testdata');
const royal = join(testdata, 'gedcom/d-jeffrey-gedcom-samples/royal92.ged');
const scaler = resolve(testdata, '../tools/scale-gedcom.py');

function options(argv) {
  const opts = { cmd: join(root, 'build/src/hosts/virelda-cmd'), runs: 4, factors: [], allSteps: false, clean: false };
  for (let i = 0; i < argv.length; i++) {
    const arg = argv[i];
    if (arg === '--cmd') opts.cmd = resolve(argv[++i]);
    else if (arg === '--runs') opts.runs = Number(argv[++i]);
    else if (arg === '--factor') opts.factors.push(Number(argv[++i]));
    else if (arg === '--all-steps') opts.allSteps = true;
    else if (arg === '--clean') opts.clean = true;
    else throw new Error(`unknown argument ${arg}`);
  }
  if (opts.factors.length === 0) opts.factors = [50, 200];
  return opts;
}

const scaledTree = (factor) => join(tmpdir(), `virelda-ui-timings-royal92x${factor}.ged`);

function makeTree(factor) {
  const path = scaledTree(factor);
  if (!existsSync(path)) execFileSync('python3', [scaler, royal, String(factor), path], { stdio: 'inherit' });
  return path;
}

const pause = (ms) => new Promise((done) => setTimeout(done, ms));

async function timed(start, shown) {
  const t0 = performance.now();
  await start();
  await shown();
  return performance.now() - t0;
}

// Each step as it is done, on the error output, so that a stuck step shows.
function noted(times) {
  return new Proxy(times, {
    set(target, step, ms) {
      process.stderr.write(`  ${step}: ${ms.toFixed(0)} ms\n`);
      target[step] = ms;
      return true;
    },
  });
}

async function invoke(url, cmd, args = {}) {
  const address = new URL(url);
  const response = await fetch(new URL(`/invoke/${cmd}`, address), {
    method: 'POST',
    headers: { Authorization: `Bearer ${address.searchParams.get('token')}`, 'Content-Type': 'application/json' },
    body: JSON.stringify(args),
  });
  if (response.status !== 200) throw new Error(`${cmd}: ${await response.text()}`);
  return response.json();
}

// One run on a fresh copy of the tree: every step once, in the order a user
// might take them. Gives the step names and their times in milliseconds.
async function oneRun(tree, mergeFile, steps) {
  const folder = mkdtempSync(join(tmpdir(), 'virelda-ui-timings-'));
  const copy = join(folder, 'tree.ged');
  copyFileSync(tree, copy);
  const { child, url } = await startServer(copy, { WERVLAAN_LANG: 'en', WERVLAAN_SELECT: '@I1@' });
  const { browser, page } = await launchPage();
  page.setDefaultTimeout(Number(process.env.UI_TIMINGS_WAIT_MS ?? 600000));
  const times = noted({});
  const busyGone = () => page.getByRole('status').filter({ hasText: 'Working…' }).waitFor({ state: 'detached' });
  const tab = (name) => page.locator('.tabs .tab', { hasText: name });
  const mapShown = async () => {
    await page.locator('.leaflet-base-pane svg path').nth(50).waitFor({ state: 'attached' });
    await page.locator('.status', { hasText: / · \d+ points?/ }).waitFor();
  };
  const leave = async (from) => {
    await tab('Person').click();
    await page.locator(from).waitFor({ state: 'detached' });
  };
  try {
    const { individuals } = await invoke(url, 'get_status');
    const t0 = performance.now();
    await page.goto(url);
    await page.locator('.person-list .row').first().waitFor();
    times['page load to first rows'] = performance.now() - t0;
    await page.waitForFunction(
      (n) => document.querySelector('.person-list .count')?.textContent === n,
      String(individuals),
      { polling: 'raf' },
    );
    times['page load to the list filled'] = performance.now() - t0;
    await busyGone();
    await pause(1000);

    times['Map tab, first visit'] = await timed(() => tab('Map').click(), mapShown);
    await pause(1000);
    await leave('.leaflet-container');
    await pause(1000);
    times['Map tab, again'] = await timed(() => tab('Map').click(), mapShown);
    await pause(1000);

    await tab('Person').click();
    await page.getByRole('button', { name: 'Edit', exact: true }).click();
    const given = page.getByLabel('Given names');
    await given.fill(`${await given.inputValue()} Timed`);
    times['edit applied'] = await timed(
      () => page.locator('.head').getByRole('button', { name: 'Save', exact: true }).click(),
      async () => {
        await page.getByText('Person saved').waitFor();
        await busyGone();
      },
    );
    await pause(1000);

    // The first save of a GEDCOM 5.5.1 file converts it and writes the old
    // form beside it, once; the save timed is the one after.
    const save = () => page.getByRole('button', { name: 'Save', exact: true }).click();
    const saved = (text) => async () => {
      await page.getByText(text).waitFor();
      await busyGone();
    };
    await timed(save, saved(/^Saved as GEDCOM 7 \(/));
    await pause(1000);
    times.Save = await timed(save, saved(/^Saved \(/));
    await pause(1000);

    // The findings' rows, once no check is running any more.
    const checksShown = async () => {
      await page.locator('.checks table.list tbody tr').first().waitFor();
      await busyGone();
    };
    times['Checks tab, first visit'] = await timed(() => tab('Checks').click(), checksShown);
    await pause(1000);
    await leave('.checks');
    await pause(1000);
    times['Checks tab, again'] = await timed(() => tab('Checks').click(), checksShown);
    await pause(1000);

    times['Export tab'] = await timed(
      () => tab('Export').click(),
      () => page.locator('.summary .plan-line').waitFor(),
    );
    if (steps.exportAndMerge) {
      // The first preview, of the selected person's ancestors, is let finish.
      await page.getByRole('img', { name: 'page 1', exact: true }).waitFor();
      await pause(1000);
      const everyone = page.waitForResponse(
        (r) => new URL(r.url()).pathname === '/invoke/package_preview' && /"all"/.test(r.request().postData() ?? ''),
      );
      times['export preview of everyone'] = await timed(
        () => page.getByRole('button', { name: 'Everyone', exact: true }).click(),
        async () => {
          await everyone;
          await page.getByRole('img', { name: 'page 1', exact: true }).waitFor();
        },
      );
      await pause(1000);

      await tab('Merge').click();
      page.once('dialog', (d) => d.accept(mergeFile));
      times['merge preview against a x50 file'] = await timed(
        () => page.getByRole('button', { name: 'Choose file…' }).click(),
        () => page.getByRole('region', { name: 'Summary' }).waitFor(),
      );
    }
  } finally {
    await browser.close();
    child.kill();
    rmSync(folder, { recursive: true, force: true });
  }
  return times;
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
}

async function main() {
  const opts = options(process.argv.slice(2));
  if (opts.clean) {
    for (const factor of [...opts.factors, 50]) rmSync(scaledTree(factor), { force: true });
    return;
  }
  process.env.VIRELDA_CMD = opts.cmd;
  const mergeFile = makeTree(50);
  console.log(`${availableParallelism()} processors usable; ${opts.runs} runs; ${opts.cmd}`);
  for (const factor of opts.factors) {
    const tree = makeTree(factor);
    const steps = { exportAndMerge: opts.allSteps || factor <= 50 };
    const runs = [];
    for (let run = 0; run < opts.runs; run++) runs.push(await oneRun(tree, mergeFile, steps));
    const mb = (statSync(tree).size / 1e6).toFixed(0);
    console.log(`\nroyal92 x${factor} (${mb} MB): median and range of ${opts.runs} runs, ms`);
    console.log('| step | median | range |\n|---|---:|---:|');
    for (const step of Object.keys(runs[0])) {
      const values = runs.map((r) => r[step]);
      const low = Math.min(...values);
      const high = Math.max(...values);
      console.log(`| ${step} | ${median(values).toFixed(0)} | ${low.toFixed(0)}-${high.toFixed(0)} |`);
    }
  }
}

await main();
