// The export and merge tabs on a large tree, from the click to the result on
// screen, in headless Chromium against `virelda-cmd --serve`: the Export tab
// opened (its plan summary, then its first preview page), the preview of
// everyone (the first page of the register after "Everyone"), and the merge
// preview of another file (its summary and first person shown). Each run
// loads the page anew with the stored export choices cleared and chooses
// the first person of the list. Prints the
// median and the range of each step over the runs.
//   VIRELDA_CMD=build/src/hosts/virelda-cmd node bench/export-merge-page-bench.mjs TREE OTHER [RUNS]
// TREE and OTHER are made with scale-gedcom.py (and bench/edit-gedcom.py),
// e.g. royal92 x50 and its edited copy x50.
import { launchPage, startServer } from '../tests/e2e/harness.mjs';

const [tree, other, runsText] = process.argv.slice(2);
if (!tree || !other || !process.env.VIRELDA_CMD) {
  process.stderr.write('usage: VIRELDA_CMD=... node bench/export-merge-page-bench.mjs TREE OTHER [RUNS]\n');
  process.exit(2);
}
const runs = Number(runsText ?? 4);
const LIMIT_MS = 300000;

const { child, url } = await startServer(tree);
const { browser, page } = await launchPage();
page.setDefaultTimeout(LIMIT_MS);
const times = new Map();
const note = (step, ms) => times.set(step, [...(times.get(step) ?? []), ms]);

async function measured(step, click, done) {
  const start = performance.now();
  await click();
  await done();
  note(step, performance.now() - start);
}

const tab = (name) => page.locator('.tabs .tab', { hasText: name });
const firstPage = () => page.getByRole('img', { name: 'page 1' }).waitFor();

try {
  for (let run = 0; run < runs; ++run) {
    await page.goto(url);
    await page.evaluate(() => localStorage.clear());
    await page.goto(url);
    await page.locator('.person-list .count').waitFor();
    await page.waitForFunction(() => /\d/.test(document.querySelector('.person-list .count')?.textContent ?? ''));
    // The default scope, the ancestors, starts from the person chosen.
    await page.locator('.person-list .row').first().click();
    await page.locator('.tabs .tab', { hasText: 'Person' }).click();

    const start = performance.now();
    await tab('Export').click();
    await page.locator('.summary .plan-line').waitFor();
    note('Export tab: plan shown', performance.now() - start);
    await firstPage();
    note('Export tab: first preview page', performance.now() - start);

    await measured(
      'export preview of everyone',
      () => page.getByRole('button', { name: 'Everyone', exact: true }).click(),
      () => page.locator('.preview h3', { hasText: /about \d+ pages/ }).waitFor(),
    );

    await tab('Merge').click();
    page.once('dialog', (d) => void d.accept(other));
    await measured(
      'merge preview',
      () => page.getByRole('button', { name: 'Choose file…' }).click(),
      async () => {
        await page.getByRole('region', { name: 'Summary' }).waitFor();
        await page.locator('details[data-person]').first().waitFor();
      },
    );
    await page.getByRole('button', { name: 'Cancel', exact: true }).click();
  }
} finally {
  await browser.close();
  child.kill();
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};
const seconds = (ms) => (ms / 1000).toFixed(2);
for (const [step, values] of times) {
  process.stdout.write(
    `${step.padEnd(34)} median ${seconds(median(values))} s  range ${seconds(Math.min(...values))}-${seconds(Math.max(...values))} s  (${values.length} runs)\n`,
  );
}
