// What every browser test file needs: `virelda-cmd --serve` on a tree and a
// headless Chromium page that reaches nothing but the bridge on 127.0.0.1.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { createRequire } from 'node:module';
import { copyFileSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { createInterface } from 'node:readline';
import { crc32, deflateSync } from 'node:zlib';

const here = dirname(fileURLToPath(import.meta.url));
export const uiDist = process.env.VIRELDA_UI_DIST ?? join(here, '../../ui/dist');
const { chromium } = createRequire(join(uiDist, '../package.json'))('playwright-core');
export const shots = process.env.VIRELDA_SCREENSHOTS ?? join(here, '../../build/e2e-screenshots');

// Limits for a slow machine: on two busy cores a first page load, with the
// gazetteer or the map layers read on the first call, takes many seconds. A
// limit only ends a test that is stuck; a passing test never waits for one.
// Under the sanitizers every call is several times slower: scripts/test
// stretches the limits there with VIRELDA_E2E_STRETCH.
const STRETCH = Number(process.env.VIRELDA_E2E_STRETCH ?? 1) || 1;
export const stretched = (ms) => ms * STRETCH;
const SERVER_START_MS = stretched(60000);
const PAGE_WAIT_MS = stretched(30000);

// Starts the server on `tree` with extra environment (start-up hints) and
// arguments, and resolves with the child and the page address it prints
// first. Started as the README says, without --ui: the program finds the
// built interface itself.
export function startServer(tree, env = {}, args = []) {
  const child = spawn(process.env.VIRELDA_CMD, ['--serve', ...args], {
    env: { ...process.env, WERVLAAN_OPEN: tree, ...env },
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('virelda-cmd printed no address')), SERVER_START_MS);
    createInterface({ input: child.stdout }).once('line', (line) => {
      clearTimeout(timer);
      resolve({ child, url: line.trim() });
    });
    child.once('exit', (code) => reject(new Error(`virelda-cmd ended with ${code}`)));
  });
}

// Debian's Chromium, headless, and a page of the usual size with the limits
// of a slow machine; the page is not yet navigated and reaches anything.
export async function launchBrowser() {
  mkdirSync(shots, { recursive: true });
  const browser = await chromium.launch({
    executablePath: '/usr/bin/chromium',
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
  });
  const page = await browser.newPage({ viewport: { width: 1280, height: 820 } });
  page.setDefaultTimeout(PAGE_WAIT_MS);
  page.setDefaultNavigationTimeout(PAGE_WAIT_MS);
  return { browser, page };
}

export async function launchPage() {
  const { browser, page } = await launchBrowser();
  await page.route('**/*', (route) =>
    new URL(route.request().url()).hostname === '127.0.0.1' ? route.continue() : route.abort());
  return { browser, page };
}

// Writes an 8-bit RGB PNG of width x height whose pixel at (x, y) is
// `colour(x, y)`, an [r, g, b] triple.
export function writePng(path, width, height, colour) {
  const chunk = (type, data) => {
    const body = Buffer.concat([Buffer.from(type, 'latin1'), data]);
    const out = Buffer.alloc(body.length + 8);
    out.writeUInt32BE(data.length, 0);
    body.copy(out, 4);
    out.writeUInt32BE(crc32(body), body.length + 4);
    return out;
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 2, 0, 0, 0], 8);
  const rows = Buffer.alloc(height * (1 + width * 3));
  for (let y = 0; y < height; y += 1) {
    const row = y * (1 + width * 3);
    for (let x = 0; x < width; x += 1) rows.set(colour(x, y), row + 1 + x * 3);
  }
  const signature = Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]);
  writeFileSync(path, Buffer.concat([signature, chunk('IHDR', header), chunk('IDAT', deflateSync(rows)), chunk('IEND', Buffer.alloc(0))]));
}

export function screenshot(page, name) {
  return page.screenshot({ path: join(shots, `${name}.png`) });
}

// A temporary folder with a copy of `tree` (tree.ged beside this file unless
// named) and tree.ged again as other.ged, the server on the copy with `env`
// and `args` added, and a browser page not yet navigated. `sent` gathers the names of the
// commands the page sends, `pageErrors` the errors the page throws.
export async function openSession({ tree = join(here, 'tree.ged'), env = {}, args = [] } = {}) {
  const folder = mkdtempSync(join(tmpdir(), 'virelda-e2e-'));
  const copy = join(folder, basename(tree));
  copyFileSync(tree, copy);
  copyFileSync(join(here, 'tree.ged'), join(folder, 'other.ged'));
  const { child, url } = await startServer(copy, env, args);
  const { browser, page } = await launchPage();
  const sent = [];
  const pageErrors = [];
  page.on('request', (r) => {
    const m = /^\/invoke\/(\w+)$/.exec(new URL(r.url()).pathname);
    if (m) sent.push(m[1]);
  });
  page.on('pageerror', (e) => {
    pageErrors.push(e.message);
    process.stderr.write(`${basename(tree)}: the page threw: ${e.message}\n`);
  });
  // A refused command is written to the error output: when a test fails by
  // waiting in vain, the log says what the server answered instead.
  page.on('response', async (r) => {
    const m = /^\/invoke\/(\w+)$/.exec(new URL(r.url()).pathname);
    if (!m || r.status() === 200) return;
    const body = await r.text().catch(() => '');
    process.stderr.write(`${basename(tree)}: ${m[1]} answered ${r.status()}: ${body.slice(0, 300)}\n`);
  });
  return { folder, tree: copy, server: child, browser, page, url, sent, pageErrors };
}

// Loads the session's page and waits until it names the open tree.
export async function showTree(session) {
  await session.page.goto(session.url);
  await session.page.getByText(basename(session.tree)).first().waitFor();
}

// Types `query` into the person search and waits until the list shows its
// answer. Until then the rows of the previous search stay on screen, and they
// move when the answer comes, so a row found or measured earlier may be stale.
export async function searchPersons(page, query) {
  const isAnswer = (r) =>
    new URL(r.url()).pathname === '/invoke/list_persons' && JSON.parse(r.request().postData() ?? '{}').query === query;
  const answered = page.waitForResponse(isAnswer, { timeout: stretched(30000) });
  await page.locator('.person-list input[type="search"]').fill(query);
  await answered;
  await page.locator('.person-list .viewport[aria-busy="false"]').waitFor();
}

// The value of a text field once it holds one. A field filled from an answer
// of its own may still be empty when the element the test waited for, shown
// from another answer, is already there.
export async function filledValue(field) {
  await field.page().waitForFunction((el) => el.value !== '', await field.elementHandle());
  return field.inputValue();
}

// Sends a command straight to the session's server, past the page, and
// returns its answer; any other status than 200 fails the test.
export async function invoke(session, cmd, args = {}) {
  const address = new URL(session.url);
  const response = await fetch(new URL(`/invoke/${cmd}`, address), {
    method: 'POST',
    headers: { Authorization: `Bearer ${address.searchParams.get('token')}`, 'Content-Type': 'application/json' },
    body: JSON.stringify(args),
  });
  const text = await response.text();
  assert.equal(response.status, 200, `${cmd}: ${text}`);
  return JSON.parse(text);
}

export async function closeSession(session) {
  await session?.browser.close();
  session?.server.kill();
  if (session) rmSync(session.folder, { recursive: true, force: true });
}
