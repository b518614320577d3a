// What every browser test file needs: `virelda-cmd --serve` on a tree and a
// headless Chromium page that reaches nothing but the bridge on 127.0.0.1.
import { spawn } from 'node:child_process';
import { createRequire } from 'node:module';
import { copyFileSync, mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { createInterface } from 'node:readline';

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
const SERVER_START_MS = 60000 * STRETCH;
const PAGE_WAIT_MS = 30000 * STRETCH;

// Starts the server on `tree` with extra environment (start-up hints) and
// resolves with the child and the page address it prints first. Started as
// the README says, without --ui: the program finds the built interface itself.
export function startServer(tree, env = {}) {
  const child = spawn(process.env.VIRELDA_CMD, ['--serve'], {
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

export async function launchPage() {
  mkdirSync(shots, { recursive: true });
  const browser = await chromium.launch({
    executablePath: '/usr/bin/chromium',
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
  });
  const page = await browser.newPage({ viewport: { width: 1280, height: 820 } });
  page.setDefaultTimeout(PAGE_WAIT_MS);
  page.setDefaultNavigationTimeout(PAGE_WAIT_MS);
  await page.route('**/*', (route) =>
    new URL(route.request().url()).hostname === '127.0.0.1' ? route.continue() : route.abort());
  return { browser, page };
}

export function screenshot(page, name) {
  return page.screenshot({ path: join(shots, `${name}.png`) });
}

// A temporary folder with tree.ged and other.ged (copies of tree.ged), the
// server on tree.ged with `env` added, and a browser page not yet navigated.
export async function openSession(env = {}) {
  const folder = mkdtempSync(join(tmpdir(), 'virelda-e2e-'));
  copyFileSync(join(here, 'tree.ged'), join(folder, 'tree.ged'));
  copyFileSync(join(here, 'tree.ged'), join(folder, 'other.ged'));
  const { child, url } = await startServer(join(folder, 'tree.ged'), env);
  const { browser, page } = await launchPage();
  return { folder, server: child, browser, page, url };
}

export async function closeSession(session) {
  await session?.browser.close();
  session?.server.kill();
  if (session) rmSync(session.folder, { recursive: true, force: true });
}
