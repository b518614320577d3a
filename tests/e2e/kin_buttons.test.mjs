// Browser tests of the buttons that add a parent or a child, on copies of
// royal92.ged (in Dutch) and kennedy.ged from the public test data: a new
// parent never puts out the one the family has, and a new child joins the
// person's family with the partner, the user choosing when there are several.
// They skip when the test data is absent.
//   VIRELDA_TESTDATA     the public test data (its gedcom/ folder)
//   VIRELDA_CMD, VIRELDA_UI_DIST, VIRELDA_SCREENSHOTS as for views.test.mjs
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { closeSession, invoke, openSession, screenshot, searchPersons, showTree } from './harness.mjs';

const samples = join(process.env.VIRELDA_TESTDATA ?? '', 'gedcom/d-jeffrey-gedcom-samples');
const skip =
  process.env.VIRELDA_TESTDATA && existsSync(join(samples, 'royal92.ged')) && existsSync(join(samples, 'kennedy.ged'))
    ? false
    : 'no public test data (VIRELDA_TESTDATA)';

// Shows the person whose row holds `rowText`, found by `query`, and waits for
// the page to show that person's xref.
async function showPerson(page, query, rowText, xref) {
  await searchPersons(page, query);
  await page.locator('.person-list .row', { hasText: rowText }).first().click();
  await page.locator('.head code', { hasText: xref }).waitFor();
}

// The families the core holds for a person: [family, partner's given names, children's given names].
async function familiesOf(session, xref) {
  const detail = await invoke(session, 'get_person', { xref });
  return detail.families.map((f) => [f.fam, f.spouse?.given ?? null, f.children.map((c) => c.given)]);
}

describe('royal92, in Dutch', () => {
  let session;
  let page;
  let sent;
  // (Daughter), a child of Ethelred_II and Elfreda with ten brothers and
  // sisters, married to Athelstan.
  const daughter = '@I1762@';

  before(async () => {
    if (skip) return;
    session = await openSession({ tree: join(samples, 'royal92.ged'), env: { WERVLAAN_LANG: 'nl' } });
    ({ page, sent } = session);
    await showTree(session);
    await showPerson(page, '(Daughter)', '(Daughter)', daughter);
  });

  after(() => closeSession(session));

  test('"+ Ouder" says who the mother is before anyone is made, and keeps her', { skip }, async () => {
    const refusal = 'Elfreda (Elfgiva) staat al als moeder in dit gezin; een tweede moeder kan er niet bij';
    const picker = page.getByRole('dialog', { name: 'Ouder toevoegen' });
    await page.getByRole('button', { name: '+ Ouder' }).click();
    await picker.getByRole('button', { name: 'Nieuwe persoon' }).click();
    await picker.getByLabel('Voornamen').fill('Emma');
    await picker.getByLabel('Geslacht').selectOption('F');
    await picker.getByRole('alert').filter({ hasText: refusal }).waitFor();
    assert.equal(await picker.getByRole('button', { name: 'Aanmaken' }).isDisabled(), true);
    await screenshot(page, 'kin-01-mother-known');

    // An existing woman picked is refused alike, before anything is sent.
    await picker.getByRole('button', { name: 'Bestaande persoon' }).click();
    await picker.getByPlaceholder('Zoek…').fill('Emma of_Normandy');
    await picker.locator('.result', { hasText: 'Emma of_Normandy' }).click();
    await picker.getByRole('alert').filter({ hasText: refusal }).waitFor();
    await picker.getByRole('button', { name: 'Nieuwe persoon' }).click();
    await picker.getByRole('button', { name: 'Annuleren' }).click();

    assert.equal(sent.includes('create_person') || sent.includes('link_person'), false);
    assert.equal(await page.getByText('Persoon aangemaakt').count(), 0);
    const [parents] = (await invoke(session, 'get_person', { xref: daughter })).parents;
    assert.deepEqual([parents.fam, parents.father.given, parents.mother.given, parents.siblings.length], [
      '@F580@',
      'Ethelred_II the_Unready',
      'Elfreda (Elfgiva)',
      10,
    ]);
  });

  test('"+ Kind" makes a child of her and her husband, in the family they have', { skip }, async () => {
    await page.getByRole('button', { name: '+ Kind' }).click();
    const picker = page.getByRole('dialog', { name: 'Kind toevoegen' });
    await picker.getByRole('button', { name: 'Nieuwe persoon' }).click();
    await picker.getByLabel('Voornamen').fill('Edwin');
    await picker.getByRole('button', { name: 'Aanmaken' }).click();
    await page.getByText('Persoon aangemaakt').waitFor();
    assert.deepEqual(await familiesOf(session, daughter), [['@F705@', 'Athelstan', ['Edwin']]]);
    const families = page.locator('.card', { hasText: 'Partners en kinderen' }).locator('.block');
    await families.locator('.person-link', { hasText: 'Edwin' }).waitFor();
    assert.equal(await families.count(), 1);
  });
});

describe('kennedy, in English', () => {
  let session;
  let page;

  before(async () => {
    if (skip) return;
    session = await openSession({ tree: join(samples, 'kennedy.ged') });
    ({ page } = session);
    await showTree(session);
  });

  after(() => closeSession(session));

  const addChild = async (given) => {
    const picker = page.getByRole('dialog', { name: 'Add child' });
    await picker.getByRole('button', { name: 'New person' }).click();
    await picker.getByLabel('Given names').fill(given);
    await picker.getByRole('button', { name: 'Create' }).click();
    await picker.waitFor({ state: 'detached' });
  };

  test('a child of Bridget joins her family with her husband', { skip }, async () => {
    await showPerson(page, 'Bridget', '(-----)', '@I1@');
    await page.getByRole('button', { name: '+ Child' }).click();
    await addChild('Mary');
    const [family] = await familiesOf(session, '@I1@');
    assert.deepEqual([family[0], family[2].at(-1)], ['@F42@', 'Mary']);
    assert.equal((await familiesOf(session, '@I1@')).length, 1);
  });

  test('with two husbands the child waits for the answer to which family, or none', { skip }, async () => {
    await showPerson(page, 'Jacqueline', 'Jacqueline Lee', '@I22@');
    const before = await familiesOf(session, '@I22@');
    assert.equal(before.length, 2);
    const choice = page.getByRole('dialog', { name: 'Add child' }).filter({ hasText: 'Which family does the child join?' });

    await page.getByRole('button', { name: '+ Child' }).click();
    await choice.waitFor();
    await screenshot(page, 'kin-02-which-family');
    await choice.getByRole('button', { name: new RegExp(`^With .*${before[1][1]}`) }).click();
    await addChild('Alexander');
    await page.getByText('Person created').waitFor();
    const after = await familiesOf(session, '@I22@');
    assert.deepEqual(after[0], before[0]);
    assert.deepEqual(after[1], [before[1][0], before[1][1], [...before[1][2], 'Alexander']]);

    await page.getByRole('button', { name: '+ Child' }).click();
    await choice.getByRole('button', { name: /^None: a new family with BOUVIER Jacqueline Lee alone$/ }).click();
    await addChild('Nina');
    await page.locator('.card', { hasText: 'Partners and children' }).locator('.block').nth(2).waitFor();
    const last = (await familiesOf(session, '@I22@')).at(-1);
    assert.deepEqual([last[1], last[2]], [null, ['Nina']]);
  });
});
