// Browser tests of saving a tree that a second window has open too: the page
// in one window, a second `virelda-cmd --serve` on the same file standing in
// for the other. The browser's own prompts stand in for the window's dialogs.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { closeSession, invoke, openSession, screenshot, showTree, startServer } from './harness.mjs';

let session;
let page;
let other;

// The dialogs the page opens, answered in turn: a text for a prompt, true or
// false for a confirmation.
const asked = [];
let answers = [];

before(async () => {
  session = await openSession({ env: { WERVLAAN_LANG: 'nl' } });
  page = session.page;
  page.on('dialog', async (dialog) => {
    asked.push(dialog.message());
    const answer = answers.shift();
    if (answer === false || answer === undefined) await dialog.dismiss();
    else await dialog.accept(answer === true ? undefined : answer);
  });
  await showTree(session);
  const server = await startServer(session.tree);
  other = { url: server.url, child: server.child };
});

after(async () => {
  other?.child.kill();
  await closeSession(session);
});

// The other window adds a person and saves over the file.
async function otherWindowSaves(given) {
  await invoke(other, 'create_person', { given, surname: 'Anders', sex: 'M', relation: null, target: null });
  await invoke(other, 'save_gedcom', { path: null });
}

async function createPerson(given) {
  await page.getByRole('button', { name: '+ Persoon' }).click();
  const picker = page.getByRole('dialog', { name: 'Nieuwe persoon' });
  await picker.getByLabel('Voornamen').fill(given);
  await picker.getByLabel('Achternaam').fill('Lanckriet');
  await picker.getByRole('button', { name: 'Aanmaken' }).click();
  await picker.waitFor({ state: 'detached' });
  await page.locator('.file-line .chip', { hasText: 'gewijzigd' }).waitFor();
}

// Opslaan, and the refusal's question with its choices, answered by `choice`
// and whatever follows it in `then`.
async function saveAndChoose(choice, ...then) {
  asked.length = 0;
  answers = [choice, ...then];
  await page.locator('.toolbar').getByRole('button', { name: 'Opslaan', exact: true }).click();
  for (let i = 0; i < 200 && asked.length < 1 + then.length; ++i) await page.waitForTimeout(50);
  assert.equal(asked.length, 1 + then.length, `the dialogs asked: ${asked.join(' | ')}`);
  assert.match(asked[0], /sinds het openen op schijf gewijzigd; sla op onder een andere naam of open het opnieuw/);
  assert.match(asked[0], /Opslaan als… \/ Opnieuw openen \/ Annuleren$/);
}

const treeText = () => readFileSync(session.tree, 'utf8');

test('a save over the file another window saved is refused; cancel and a declined reopening keep the work', async () => {
  await otherWindowSaves('Otto');
  await createPerson('Mira');
  await saveAndChoose('Annuleren');
  await page.locator('.banner', { hasText: 'sinds het openen op schijf gewijzigd' }).waitFor();
  await screenshot(page, 'saving-01-refused');
  assert.match(treeText(), /Otto \/Anders\//);
  assert.doesNotMatch(treeText(), /Mira/);

  // Opening again would lose Mira: asked first, and declined.
  await saveAndChoose('Opnieuw openen', false);
  assert.match(asked[1], /De wijzigingen in dit venster gaan dan verloren/);
  await page.waitForTimeout(300);
  await page.locator('.file-line .chip', { hasText: 'gewijzigd' }).waitFor();
  await page.getByRole('heading', { name: /LANCKRIET Mira/ }).waitFor();
  assert.doesNotMatch(treeText(), /Mira/);
});

test('opening the file again shows what the other window saved', async () => {
  await saveAndChoose('Opnieuw openen', true);
  await page.locator('.file-line .chip', { hasText: 'gewijzigd' }).waitFor({ state: 'detached' });
  const status = await invoke(session, 'get_status');
  assert.equal(status.dirty, false);
  assert.equal((await invoke(session, 'list_persons', { query: 'Otto' })).length, 1);
  assert.equal((await invoke(session, 'list_persons', { query: 'Mira' })).length, 0);
});

test('saving under another name keeps both windows\' work', async () => {
  await otherWindowSaves('Olga');
  await createPerson('Mona');
  const elsewhere = join(session.folder, 'mijn.ged');
  await saveAndChoose('Opslaan als…', elsewhere);
  await page.locator('.file-line', { hasText: 'mijn.ged' }).waitFor();
  assert.match(readFileSync(elsewhere, 'utf8'), /Mona \/Lanckriet\//);
  assert.match(treeText(), /Olga \/Anders\//);
  assert.doesNotMatch(treeText(), /Mona/);
  // From then on this window saves its own file without a question.
  asked.length = 0;
  await createPerson('Mees');
  await page.locator('.toolbar').getByRole('button', { name: 'Opslaan', exact: true }).click();
  await page.locator('.file-line .chip', { hasText: 'gewijzigd' }).waitFor({ state: 'detached' });
  assert.deepEqual(asked, []);
  assert.match(readFileSync(elsewhere, 'utf8'), /Mees \/Lanckriet\//);
});
