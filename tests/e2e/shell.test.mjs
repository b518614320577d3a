// Browser tests of the shell as the window runs it: the page talks to a stand-in
// window host (window.webkit.messageHandlers.virelda) that passes core commands
// on to `virelda-cmd --serve` and answers the window's own calls (dialogs,
// close) from a table the test sets. The server starts with start-up hints.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { closeSession, openSession, screenshot, showTree } from './harness.mjs';

let session;
let page;
let folder;

// Runs in the page before its scripts: the stand-in host, and a recent list
// of ten files that do not exist (seeded once, so a reload keeps the page's own).
function fakeHost() {
  const token = new URLSearchParams(location.search).get('token');
  const calls = [];
  const answers = { 'shell:version': '9.9.9' };
  window.__host = { calls, answers };
  const reply = (id, ok, value) => setTimeout(() => window.__vireldaReply(id, ok, value));
  window.webkit = {
    messageHandlers: {
      virelda: {
        postMessage({ id, cmd, args }) {
          calls.push({ cmd, args });
          if (cmd.startsWith('shell:')) return reply(id, true, answers[cmd] ?? null);
          fetch(`/invoke/${cmd}`, {
            method: 'POST',
            headers: { Authorization: `Bearer ${token}`, 'Content-Type': 'application/json' },
            body: JSON.stringify(args),
          }).then(async (r) => reply(id, r.status === 200, await r.json()));
        },
      },
    },
  };
  if (!sessionStorage.getItem('seeded')) {
    sessionStorage.setItem('seeded', '1');
    const old = Array.from({ length: 10 }, (_, i) => ({ path: `/nergens/oud${i}.ged`, opened: '2024-05-01T09:30:00.000Z' }));
    localStorage.setItem('virelda.recent', JSON.stringify(old));
  }
}

const calls = (cmd) => page.evaluate((c) => window.__host.calls.filter((x) => x.cmd === c).map((x) => x.args), cmd);
const answer = (cmd, value) => page.evaluate(([c, v]) => (window.__host.answers[c] = v), [cmd, value]);
const clearCalls = () => page.evaluate(() => (window.__host.calls.length = 0));

before(async () => {
  session = await openSession({ env: { WERVLAAN_TAB: 'boom', WERVLAAN_SELECT: '@I3@', WERVLAAN_LANG: 'nl' } });
  ({ folder, page } = session);
  await page.addInitScript(fakeHost);
  await showTree(session);
});

after(() => closeSession(session));

test('start-up hints choose the tab, the person and the language, which is not stored', async () => {
  await page.locator('.tabs .tab.active', { hasText: 'Boom' }).waitFor();
  await page.locator('g.box[data-xref="@I3@"]').first().waitFor();
  assert.deepEqual(await calls('set_language').then((a) => a.at(-1)), { lang: 'nl' });
  assert.equal(await page.evaluate(() => localStorage.getItem('virelda.lang')), null);
  assert.match((await calls('shell:set_title')).at(-1).title, /^Virelda 9\.9\.9 — tree\.ged$/);
  await screenshot(page, 'shell-01-hints');
});

test('the person picker in its create form makes a person and shows it', async () => {
  await page.getByRole('button', { name: '+ Persoon' }).click();
  const picker = page.getByRole('dialog', { name: 'Nieuwe persoon' });
  // Only the create form: no switch to searching existing persons.
  assert.equal(await picker.getByRole('button', { name: 'Bestaande persoon' }).count(), 0);
  // Blank names make nothing and send nothing.
  await clearCalls();
  await picker.getByLabel('Achternaam').fill('   ');
  await picker.getByRole('button', { name: 'Aanmaken' }).click();
  await page.waitForTimeout(200);
  assert.equal((await calls('create_person')).length, 0);
  await picker.getByLabel('Voornamen').fill('Mira');
  await picker.getByLabel('Achternaam').fill('Lanckriet');
  await screenshot(page, 'shell-02-picker');
  await picker.getByRole('button', { name: 'Aanmaken' }).click();
  await picker.waitFor({ state: 'detached' });
  assert.deepEqual(await calls('create_person'), [
    { given: 'Mira', surname: 'Lanckriet', sex: '', relation: null, target: null, family: null },
  ]);
  await page.getByRole('heading', { name: /LANCKRIET Mira/ }).waitFor();
  await page.locator('.tabs .tab.active', { hasText: 'Persoon' }).waitFor();
});

test('the residences card sends only the changed phase', async () => {
  const place = page.getByPlaceholder('8200 Sint-Michiels, West-Vlaanderen, BELGIUM').first();
  await place.fill('Ieper');
  await page.keyboard.press('Escape');
  await clearCalls();
  await page.getByRole('button', { name: 'Woonplaatsen opslaan' }).click();
  await page.getByText('Woonplaatsen opgeslagen').waitFor();
  const sent = await calls('set_residence');
  assert.equal(sent.length, 1);
  assert.equal(sent[0].place, 'Ieper');
  await assert.doesNotReject(
    page.getByRole('button', { name: 'Woonplaatsen opslaan' }).and(page.locator(':disabled')).waitFor(),
  );
});

test('the notes card adds a note, and a note saved empty goes away', async () => {
  await page.getByRole('button', { name: '+ Notitie' }).click();
  await page.getByPlaceholder('Nieuwe notitie').fill('Gevonden in het parochieregister.');
  await page.getByRole('button', { name: 'Notitie opslaan' }).click();
  await page.getByText('Notitie opgeslagen').waitFor();
  assert.deepEqual(await calls('set_note'), [{ owner: '@I6@', index: 0, text: 'Gevonden in het parochieregister.' }]);
  // Saved, the note is the record's first note rather than a draft.
  await page.waitForFunction(() =>
    [...document.querySelectorAll('textarea')].some((t) => t.value === 'Gevonden in het parochieregister.'));
  await page.getByRole('button', { name: 'Notitie opslaan' }).waitFor({ state: 'detached' });
  await screenshot(page, 'shell-03-residence-note');
  // A note saved empty is removed.
  await page.locator('.card', { hasText: 'Notities' }).locator('textarea').fill('');
  await page.getByRole('button', { name: 'Notitie opslaan' }).click();
  await page.locator('.card', { hasText: 'Notities' }).locator('textarea').waitFor({ state: 'detached' });
  assert.deepEqual((await calls('set_note')).at(-1), { owner: '@I6@', index: 0, text: '' });
});

test('the close request with unsaved changes: cancel stays, save saves first, do not save closes', async () => {
  // Annuleren (2), or the dialog closed otherwise (null): the window stays.
  for (const choice of [2, null]) {
    await clearCalls();
    await answer('shell:message', choice);
    await page.evaluate(() => window.__vireldaEvent('close-requested', null));
    await page.waitForFunction(() => window.__host.calls.some((c) => c.cmd === 'shell:message'));
    const [asked] = await calls('shell:message');
    assert.deepEqual(asked.buttons, ['Opslaan', 'Niet opslaan', 'Annuleren']);
    assert.equal(asked.kind, 'warning');
    await page.waitForTimeout(200);
    assert.equal((await calls('shell:close')).length, 0);
  }
  // Niet opslaan (1): closed without saving.
  await clearCalls();
  await answer('shell:message', 1);
  await page.evaluate(() => window.__vireldaEvent('close-requested', null));
  await page.waitForFunction(() => window.__host.calls.some((c) => c.cmd === 'shell:close'));
  assert.equal((await calls('save_gedcom')).length, 0);
  // Opslaan (0): saved over its own file, then closed.
  await clearCalls();
  await answer('shell:message', 0);
  await page.evaluate(() => window.__vireldaEvent('close-requested', null));
  await page.waitForFunction(() => window.__host.calls.some((c) => c.cmd === 'shell:close'));
  assert.deepEqual(await calls('save_gedcom'), [{ path: null }]);
  assert.match(readFileSync(join(folder, 'tree.ged'), 'utf8'), /Lanckriet/);
  // Saved, so a further close request closes at once without asking.
  await clearCalls();
  await page.evaluate(() => window.__vireldaEvent('close-requested', null));
  await page.waitForFunction(() => window.__host.calls.some((c) => c.cmd === 'shell:close'));
  assert.equal((await calls('shell:message')).length, 0);
});

test('the recent list keeps ten files in local storage, the newest first', async () => {
  const stored = () => page.evaluate(() => JSON.parse(localStorage.getItem('virelda.recent')));
  const openThroughDialog = async (name) => {
    await answer('shell:open_dialog', join(folder, name));
    await page.getByRole('button', { name: 'Openen…' }).click();
    await page.locator('.file-line', { hasText: name }).waitFor();
    await page.waitForFunction((p) => JSON.parse(localStorage.getItem('virelda.recent'))[0].path === p, join(folder, name));
  };
  await openThroughDialog('other.ged');
  await openThroughDialog('tree.ged');
  const list = await stored();
  assert.deepEqual(list.map((e) => e.path), [
    join(folder, 'tree.ged'),
    join(folder, 'other.ged'),
    ...Array.from({ length: 8 }, (_, i) => `/nergens/oud${i}.ged`),
  ]);
  assert.match(list[0].opened, /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);
  // Files that are gone are offered but cannot be chosen.
  const recent = page.locator('select.recent');
  await recent.locator('option[value="/nergens/oud0.ged"]:disabled').waitFor({ state: 'attached' });
  assert.equal(await recent.locator(`option[value="${join(folder, 'other.ged')}"]`).isDisabled(), false);
  // Choosing an entry opens it and puts the drop-down back on its first entry.
  await recent.selectOption(join(folder, 'other.ged'));
  await page.locator('.file-line', { hasText: 'other.ged' }).waitFor();
  await page.waitForFunction((p) => JSON.parse(localStorage.getItem('virelda.recent'))[0].path === p, join(folder, 'other.ged'));
  assert.equal(await recent.inputValue(), '');
  assert.equal((await stored()).length, 10);
});

test('what the core found while opening shows until dismissed or another file opens', async () => {
  writeFileSync(join(folder, 'broken.ged'),
    '0 HEAD\n1 GEDC\n2 VERS 7.0\n0 @I1@ INDI\n1 NOTE eerste\ntweede\n0 @I1@ INDI\n0 TRLR\n');
  const findings = page.locator('.banner.findings');
  const openThroughDialog = async (name) => {
    await answer('shell:open_dialog', join(folder, name));
    await page.getByRole('button', { name: 'Openen…' }).click();
    await page.locator('.file-line', { hasText: name }).waitFor();
  };
  await openThroughDialog('broken.ged');
  await findings.getByText('Bij het openen gevonden:').waitFor();
  assert.deepEqual(await findings.locator('li').allInnerTexts(), [
    'regel 6: geen GEDCOM-regel, als tekst bij de regel ervoor gevoegd',
    '@I1@ staat voor 2 records; een verwijzing ernaar komt bij het eerste uit',
  ]);
  // Both records that share the xref are in the list, and no one of the tree before.
  await page.locator('.person-list .count', { hasText: /^2$/ }).waitFor();
  assert.equal(await page.locator('.person-list .row').count(), 2);
  await screenshot(page, 'shell-03b-findings');
  await findings.getByRole('button', { name: 'Begrepen' }).click();
  await findings.waitFor({ state: 'detached' });
  await openThroughDialog('broken.ged');
  await findings.waitFor();
  await openThroughDialog('other.ged');
  await findings.waitFor({ state: 'detached' });
});

test('the toolbar stays on one line at 1280 px with a file open, changed, in Dutch', async () => {
  await page.getByRole('button', { name: '+ Persoon' }).click();
  const picker = page.getByRole('dialog', { name: 'Nieuwe persoon' });
  await picker.getByLabel('Voornamen').fill('Jef');
  await picker.getByRole('button', { name: 'Aanmaken' }).click();
  await page.locator('.file-line .chip', { hasText: 'gewijzigd' }).waitFor();
  const tops = await page.locator('.toolbar .controls > *').evaluateAll((els) => els.map((e) => e.getBoundingClientRect().top));
  assert.ok(Math.max(...tops) - Math.min(...tops) < 10, `controls on several lines: ${tops}`);
  const bar = await page.locator('.toolbar').boundingBox();
  const lang = await page.getByLabel('Taal').boundingBox();
  assert.ok(lang.x + lang.width <= bar.x + bar.width, 'the language drop-down is cut off');
  await screenshot(page, 'shell-04-toolbar');
});

test('the file line beside the Dutch controls wraps its counts rather than cutting them short', async () => {
  await page.locator('.file-line .chip', { hasText: 'gewijzigd' }).waitFor();
  const parts = page.locator('.file-line > *');
  // A part cut short is wider inside than it shows (a pixel is rounding).
  const cut = await parts.evaluateAll((els) =>
    els.filter((e) => e.scrollWidth > e.clientWidth + 1).map((e) => e.textContent));
  assert.deepEqual(cut, []);
  assert.match((await parts.allTextContents()).join(' '), /^other\.ged gewijzigd \d+ personen · 2 gezinnen · 0 media$/);
  await screenshot(page, 'shell-05-file-line');
});

test('the picker and the editor send the sex chosen in their sex list', async () => {
  await clearCalls();
  await page.getByRole('button', { name: '+ Persoon' }).click();
  const picker = page.getByRole('dialog', { name: 'Nieuwe persoon' });
  await picker.getByLabel('Voornamen').fill('Lien');
  await picker.getByLabel('Geslacht').selectOption({ label: 'vrouw' });
  await picker.getByRole('button', { name: 'Aanmaken' }).click();
  await picker.waitFor({ state: 'detached' });
  assert.equal((await calls('create_person'))[0].sex, 'F');
  await page.getByRole('heading', { name: /Lien/ }).waitFor();

  await page.getByRole('button', { name: 'Bewerken', exact: true }).click();
  assert.equal(await page.getByLabel('Geslacht').inputValue(), 'F');
  await page.getByLabel('Geslacht').selectOption({ label: 'man' });
  await page.locator('.head').getByRole('button', { name: 'Opslaan', exact: true }).click();
  await page.getByText('Persoon opgeslagen').waitFor();
  assert.equal((await calls('update_person'))[0].patch.sex, 'M');
  // The record read again after the edit shows the new sex.
  await page.locator('table.facts tr', { hasText: 'Geslacht' }).locator('td').nth(1).getByText('man', { exact: true }).waitFor();
});
