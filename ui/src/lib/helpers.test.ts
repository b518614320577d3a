import { beforeEach, describe, expect, it } from 'vitest';
import { displayName, keyed, kindLabel, lifePhaseLabel, lifeYears } from './helpers';
import { langStore } from './i18n.svelte';

describe('displayName', () => {
  it.each([
    [{ given: 'Jan Pieter', surname: 'de Vries' }, 'DE VRIES Jan Pieter'],
    [{ given: 'Anna', surname: '' }, 'Anna'],
    [{ given: '', surname: 'Strauß' }, 'STRAUSS'],
    [{ given: '', surname: '' }, ''],
  ])('%j', (person, expected) => {
    expect(displayName(person)).toBe(expected);
  });
});

describe('lifeYears', () => {
  it.each([
    ['ABT 1890', '', '1890'],
    ['', '12 MAR 1950', '–1950'],
    ['3 JAN 1890', 'BET 1950 AND 1951', '1890–1950'],
    ['', '', ''],
    ['12 MAR 950', '', ''],
  ])('%s / %s', (birth, death, expected) => {
    expect(lifeYears({ birth, death })).toBe(expected);
  });
});

describe('labels', () => {
  beforeEach(() => {
    langStore.lang = 'en';
  });

  it.each([
    ['', 'media'],
    [null, 'media'],
    ['DOCUMENT', 'historical document'],
    ['HISTORICAL_DOCUMENT', 'historical document'],
    ['PORTRAIT', 'portrait'],
    ['OTHER', 'OTHER'],
  ])('kind %s', (kind, label) => {
    expect(kindLabel(kind)).toBe(label);
  });

  it.each([
    ['Youth', 'Youth'],
    ['Senior', 'Senior'],
    ['Jeugd', 'Youth'],
  ])('phase %s', (phase, label) => {
    expect(lifePhaseLabel(phase)).toBe(label);
  });
});

describe('keyed', () => {
  it.each([
    [[], []],
    [['@F1@', '@F2@'], ['@F1@', '@F2@']],
    [['@F2@', '@F1@', '@F2@', '@F2@'], ['@F2@', '@F1@', '@F2@#2', '@F2@#3']],
    // A key that looks like a counted one stays apart from the counted repeat.
    [['@F2@#2', '@F2@', '@F2@'], ['@F2@#2', '@F2@', '@F2@#3']],
    [['@F2@', '@F2@', '@F2@#2'], ['@F2@', '@F2@#2', '@F2@#2#2']],
  ])('%j', (keys, expected) => {
    const rows = keys.map((fam) => ({ fam }));
    const out = keyed(rows, (r) => r.fam);
    expect(out.map((e) => e.key)).toEqual(expected);
    expect(out.map((e) => e.item)).toEqual(rows);
  });
});
