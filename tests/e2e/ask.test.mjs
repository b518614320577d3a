// Browser test of the questions wizard: its five steps from the person asked
// about to a made e-mail with its PDF beside the tree, the note that records
// what was asked, and the recipient's details remembered for this tree only.
//   VIRELDA_CMD, VIRELDA_UI_DIST, VIRELDA_SCREENSHOTS as for views.test.mjs
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { closeSession, filledValue, invoke, openSession, screenshot, showTree, stretched } from './harness.mjs';

const here = dirname(fileURLToPath(import.meta.url));
let session;
let page;

before(async () => {
  session = await openSession({ env: { WERVLAAN_TAB: 'vragen', WERVLAAN_SELECT: '@I1@', WERVLAAN_LANG: 'nl' } });
  page = session.page;
  await showTree(session);
});

after(() => closeSession(session));

const card = (n) => page.locator(`[data-step="${n}"]`);
const next = () => page.getByRole('button', { name: 'Volgende ›' }).click();

async function pickPerson(title, query, name) {
  const picker = page.getByRole('dialog', { name: title });
  await picker.locator('input').first().fill(query);
  await picker.locator('button.result', { hasText: name }).click();
  await picker.waitFor({ state: 'detached' });
}

test('step 1 shows what the tree knows and adds the children', async () => {
  await page.locator('.tabs .tab.active', { hasText: 'Vragen' }).waitFor();
  const step = card(1);
  await step.getByText('Pieter Vermeer', { exact: true }).waitFor();
  assert.equal(await page.getByRole('button', { name: 'Volgende ›' }).isDisabled(), false);
  await step.getByRole('row', { name: /Geboren 3 april 1902 in Brugge/ }).waitFor();
  await step.getByRole('button', { name: '+ Kinderen (1)' }).click();
  await step.locator('.extra', { hasText: 'Anna Vermeer' }).waitFor();
  assert.equal(await step.getByRole('button', { name: '+ Kinderen (0)' }).isDisabled(), true);
  await screenshot(page, 'ask-01-subject');
  await next();
});

test('step 2 names the writer and the reader', async () => {
  const step = card(2);
  assert.equal(await page.getByRole('button', { name: 'Volgende ›' }).isDisabled(), true);
  await step.getByRole('button', { name: 'Mezelf kiezen…' }).click();
  await pickPerson('Wie bent u zelf?', 'Lotte', 'Lotte');
  await step.locator('.me-pill', { hasText: 'Lotte Dewitte' }).waitFor();
  await step.getByRole('button', { name: 'Kies uit de stamboom…' }).click();
  await pickPerson('Aan wie schrijft u?', 'Rosa', 'Rosa');
  await step.getByRole('button', { name: 'wissen' }).waitFor();
  assert.equal(await filledValue(step.locator('input.recipient-name')), 'Rosa Claeys');
  assert.equal(await step.getByLabel('Hoe spreekt u Rosa aan?').inputValue(), 'Rosa');
  await screenshot(page, 'ask-02-recipient');
  await next();
});

test('step 3 offers the missing facts per person and counts the ticks', async () => {
  const step = card(3);
  // Anna is Rosa's daughter; Pieter, Rosa's husband, shares no ancestor with her.
  await step.getByText('een foto van je dochter').waitFor();
  await step.getByText('een foto van Pieter').waitFor();
  await step.getByText('4 vragen gekozen').waitFor();
  await step.locator('label.question', { hasText: 'het beroep van Pieter' }).click();
  await step.getByText('5 vragen gekozen — dat is veel.').waitFor();
  await step.locator('label.question', { hasText: 'het beroep van Pieter' }).click();
  await step.getByLabel('Een eigen vraag over Pieter (één per regel)').fill('waar Pieter als jonge man werkte');
  await step.getByText('5 vragen gekozen').waitFor();
  await screenshot(page, 'ask-03-questions');
  await next();
});

test('step 4 takes the way of sending and the sender', async () => {
  const step = card(4);
  await step.getByLabel('E-mailadres van Rosa Claeys').fill('rosa@example.org');
  assert.equal(await step.getByLabel('Uw naam').inputValue(), 'Lotte Dewitte');
  await step.getByLabel('Uw telefoonnummer').fill('0470 12 34 56');
  await screenshot(page, 'ask-04-sending');
  await next();
});

test('step 5 writes the text, previews the attachment and makes the e-mail', async () => {
  const step = card(5);
  const text = await step.locator('#ask-text').inputValue();
  assert.match(text, /^Beste Rosa,/);
  assert.match(text, /waar Pieter als jonge man werkte/);
  assert.match(text, /me bellen op 0470 12 34 56/);
  assert.equal(await step.locator('#ask-subject').inputValue(), 'Een paar vraagjes voor onze stamboom');
  await step.locator('.pages img').first().waitFor({ timeout: stretched(60000) });
  await screenshot(page, 'ask-05-preview');

  await step.getByRole('button', { name: 'E-mail maken' }).click();
  await step.getByText('Klaar!').waitFor({ timeout: stretched(60000) });
  await screenshot(page, 'ask-06-made');

  const letters = join(session.folder, 'brieven');
  const made = readdirSync(letters).sort();
  assert.equal(made.length, 2, made.join(', '));
  assert.match(made[0], /^\d{4}-\d{2}-\d{2} Rosa Claeys\.eml$/);
  assert.match(made[1], /^\d{4}-\d{2}-\d{2} Rosa Claeys\.pdf$/);
  const eml = readFileSync(join(letters, made[0]), 'latin1');
  assert.match(eml, /rosa@example\.org/);

  // One note on each person asked about, after the ones already there.
  const pieter = await invoke(session, 'get_person', { xref: '@I1@' });
  const anna = await invoke(session, 'get_person', { xref: '@I3@' });
  assert.match(pieter.notes.at(-1).text, /: gevraagd aan Rosa Claeys \(e-mail\): .*waar Pieter als jonge man werkte\.$/);
  assert.match(anna.notes.at(-1).text, /: gevraagd aan Rosa Claeys \(e-mail\): een foto van je dochter; /);
  // Written with the letter as one undo step: the tree shows as changed, so
  // leaving it unsaved asks first.
  assert.equal(session.sent.filter((c) => c === 'set_note').length, 0);
  const status = await invoke(session, 'get_status');
  assert.equal(status.dirty, true);
  assert.equal(status.can_undo, true);
  await page.waitForFunction(() => document.title.endsWith(' *'));

  // The contact is kept under this tree's path, not under the xref alone.
  const contacts = JSON.parse(await page.evaluate(() => localStorage.getItem('virelda.contacts')));
  assert.deepEqual(Object.keys(contacts), [session.tree]);
  assert.equal(contacts[session.tree]['@I2@'].email, 'rosa@example.org');
  assert.ok(existsSync(session.tree));
});

test('another way of sending chosen after making offers its own action, not a Done for a file never made', async () => {
  const back = () => page.getByRole('button', { name: '‹ Vorige' }).click();
  await back();
  await card(4).getByRole('radio', { name: /Brief op papier/ }).check();
  await next();
  const step = card(5);
  await step.getByRole('button', { name: 'Brief maken' }).waitFor();
  assert.equal(await step.getByText('Klaar!').count(), 0);
  await screenshot(page, 'ask-07-letter-not-made');

  // The e-mail was made: choosing it again shows it done, with its file.
  await back();
  await card(4).getByRole('radio', { name: /^E-mail/ }).check();
  await next();
  await step.getByText('Klaar!').waitFor();
  await step.getByRole('button', { name: 'E-mail opnieuw openen' }).waitFor();
  assert.equal(await step.getByRole('button', { name: 'Brief maken' }).count(), 0);
});

test('another request starts at step 1 and keeps the recipient', async () => {
  await card(5).getByRole('button', { name: 'Nog een vraag maken' }).click();
  await card(1).waitFor();
  await page.getByRole('button', { name: /Volgende/ }).click();
  assert.equal(await card(2).locator('input.recipient-name').inputValue(), 'Rosa Claeys');
});

test('the start-up hint chooses the recipient, the way of sending, the sender and the step', async () => {
  await closeSession(session);
  session = await openSession({
    env: { WERVLAAN_TAB: 'vragen', WERVLAAN_SELECT: '@I3@', WERVLAAN_LANG: 'nl', WERVLAAN_ASK: 'to=@I2@;mode=letter;name=Odalie;step=4' },
  });
  page = session.page;
  await showTree(session);
  const step = card(4);
  await step.getByLabel('Adres van Rosa Claeys (komt bovenaan de brief)').waitFor();
  assert.equal(await step.getByRole('radio', { name: /Brief op papier/ }).isChecked(), true);
  assert.equal(await step.getByLabel('Uw naam').inputValue(), 'Odalie');
  await page.getByText('Stap 4 van 5').waitFor();
});

// What the wizard reads from the core beside the person asked about: when
// the core cannot answer, the user reads why instead of a step that quietly
// lacks a part. `xref` narrows the failure to the calls about one person.
const unreadable = [
  { what: 'the relatives that can be added', ask: '', cmd: 'get_tree' },
  { what: 'a person added', ask: 'extra=@I3@', cmd: 'get_person', xref: '@I3@' },
  { what: 'the recipient', ask: 'to=@I2@', cmd: 'get_person_row', xref: '@I2@' },
  { what: 'how writer and reader are related', ask: 'me=@I5@;to=@I2@', cmd: 'relationship' },
];

for (const { what, ask, cmd, xref } of unreadable) {
  test(`a failure to read ${what} is shown`, async () => {
    const own = await openSession({
      env: { WERVLAAN_TAB: 'vragen', WERVLAAN_SELECT: '@I1@', WERVLAAN_LANG: 'nl', WERVLAAN_ASK: ask },
    });
    try {
      const reason = `${cmd} kon niet gelezen worden`;
      await own.page.route(`**/invoke/${cmd}`, (route) => {
        const args = JSON.parse(route.request().postData() ?? '{}');
        if (xref && args.xref !== xref) return route.continue();
        return route.fulfill({ status: 422, contentType: 'application/json', body: JSON.stringify(reason) });
      });
      await showTree(own);
      await own.page.locator('[data-step="1"]').getByText('Pieter Vermeer', { exact: true }).waitFor();
      await own.page.getByRole('alert').filter({ hasText: reason }).waitFor();
    } finally {
      await closeSession(own);
    }
  });
}

// An Arabic letter reads from the right. Tom writes to his cousin Lien: the
// line of descent runs from his parent to him, each name in its own
// direction and the chain right to left, so that on the page the arrow
// stands left of the parent's name, as "parent → me" reads in every other
// letter.
test('an Arabic letter lays its line of descent out from the right', async () => {
  const own = await openSession({
    tree: join(here, 'kin.ged'),
    env: { WERVLAAN_TAB: 'vragen', WERVLAAN_SELECT: '@I5@', WERVLAAN_LANG: 'nl', WERVLAAN_ASK: 'me=@I9@;to=@I10@;lang=ar;mode=letter;step=5' },
  });
  try {
    await showTree(own);
    const step = own.page.locator('[data-step="5"]');
    await step.locator('.pages img').first().waitFor({ timeout: stretched(60000) });
    const text = await step.locator('#ask-text').inputValue();
    const parent = /\u2068(\S+) [^\u2069]*\u2069 ← \u2068أنا\u2069/u.exec(text);
    assert.ok(parent, text);
    await step.getByRole('button', { name: 'Brief maken' }).click();
    await step.getByText('Klaar!').waitFor({ timeout: stretched(60000) });
    const letters = join(own.folder, 'brieven');
    const pdf = readdirSync(letters).find((name) => name.endsWith('.pdf'));
    const boxes = execFileSync('pdftotext', ['-bbox', '-enc', 'UTF-8', join(letters, pdf), '-'], { encoding: 'utf8' });
    const firstPage = boxes.slice(0, boxes.indexOf('</page>'));
    const left = (word) => {
      const found = [...firstPage.matchAll(/<word xMin="([\d.]+)"[^>]*>([^<]*)<\/word>/g)].find(([, , w]) => w.includes(word));
      assert.ok(found, word);
      return Number(found[1]);
    };
    assert.ok(left('←') < left(parent[1]), `the arrow left of ${parent[1]}`);
  } finally {
    await closeSession(own);
  }
});

// A paper letter whose writer gave neither name nor address, in Dutch and in
// English: it does not ask for the page back "to the address above" over no
// address, nor end in a closing with no name under it.
for (const [lang, address, closing] of [
  ['nl', 'adres hierboven', 'groeten'],
  ['en', 'address above', 'regards'],
]) {
  test(`a ${lang} letter without the sender's details leaves out what would name them`, async () => {
    const own = await openSession({
      env: { WERVLAAN_TAB: 'vragen', WERVLAAN_SELECT: '@I1@', WERVLAAN_LANG: 'nl', WERVLAAN_ASK: `to=@I2@;lang=${lang};mode=letter;step=5` },
    });
    try {
      await showTree(own);
      const step = own.page.locator('[data-step="5"]');
      await step.locator('.pages img').first().waitFor({ timeout: stretched(60000) });
      await step.getByRole('button', { name: 'Brief maken' }).click();
      await step.getByText('Klaar!').waitFor({ timeout: stretched(60000) });
      const letters = join(own.folder, 'brieven');
      const pdf = readdirSync(letters).find((name) => name.endsWith('.pdf'));
      const text = execFileSync('pdftotext', ['-f', '1', '-l', '1', join(letters, pdf), '-'], { encoding: 'utf8' });
      assert.match(text, lang === 'nl' ? /Alvast hartelijk bedankt!/ : /Many thanks in advance!/);
      assert.doesNotMatch(text, new RegExp(address));
      assert.doesNotMatch(text, new RegExp(closing, 'i'));
    } finally {
      await closeSession(own);
    }
  });
}
