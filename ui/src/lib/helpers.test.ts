import { beforeEach, describe, expect, it } from 'vitest';
import { displayName, kindLabel, lifePhaseLabel, lifeYears } from './helpers';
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
