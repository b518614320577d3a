import { describe, expect, it } from 'vitest';
import { event, personDetail, personRow, THIS_YEAR, treePerson } from './letterFixtures';
import { callName, fullName, occupationOf, seemsAlive, seemsDeceased, shortName, subjectHeading, tidySurname, yearSpan } from './personText';

describe('surnames and names', () => {
  it.each([
    ['VAN DEN BERGHE', 'Van den Berghe'],
    ['van den Berghe', 'van den Berghe'],
    ['Van Den Berghe', 'Van Den Berghe'],
    ['JANSSENS-PEETERS', 'Janssens-Peeters'],
    ['DE  SMET', 'De  Smet'],
    ['PEETERS DE LA TOUR', 'Peeters de la Tour'],
    ["D'HONDT", "D'hondt"],
    ['', ''],
    ['123', '123'],
  ])('%s becomes %s', (surname, expected) => {
    expect(tidySurname(surname)).toBe(expected);
  });

  it.each([
    [{ given: 'Maria Josepha', surname: 'PEETERS' }, 'Maria Josepha Peeters', 'Maria', 'Maria Peeters'],
    [{ given: '', surname: 'VAN DAMME' }, 'Van Damme', 'Van Damme', 'Van Damme'],
    [{ given: ' Jan ', surname: '' }, 'Jan', 'Jan', 'Jan'],
    [{ given: 'Joseph Patrick', surname: 'Kennedy', suffix: 'Jr.' }, 'Joseph Patrick Kennedy Jr.', 'Joseph', 'Joseph Kennedy Jr.'],
  ])('%j: full, call and short name', (person, full, call, short) => {
    expect([fullName(person), callName(person), shortName(person)]).toEqual([full, call, short]);
  });

  it.each([
    [personRow('A', 'B', '', 'ABT 1890', '12 MAR 1950'), '1890–1950'],
    [{ birth: '', death: '1950', birth_year: null, death_year: 1950 }, '?–1950'],
    [{ birth: 'BET 1889 AND 1891', death: 'Y', birth_year: 1889, death_year: null }, '1889'],
    // The core's years, whatever the texts hold.
    [{ birth: '@#DHEBREW@ 1 TSH 5780', death: 'ABT     975', birth_year: 2019, death_year: 975 }, '2019–975'],
    [{ birth: '', death: '' }, ''],
    // A tree box's texts are years already.
    [treePerson('A', 'B', '', '975', '1040'), '975–1040'],
  ])('years of %j: %s', (person, expected) => {
    expect(yearSpan(person)).toBe(expected);
  });

  it('heads a subject with its short name and years', () => {
    const d = personDetail({ given: 'Jan Baptist', surname: 'PEETERS', events: [event('BIRT', '1890'), event('DEAT', '1950')] });
    expect(subjectHeading(d)).toBe('Jan Peeters (1890–1950)');
    expect(yearSpan(d)).toBe('1890–1950');
    expect(subjectHeading(personDetail({ given: 'An', surname: 'Smet' }))).toBe('An Smet');
  });

  it('reads the occupation from the record', () => {
    expect(occupationOf(personDetail({ given: 'A', surname: 'B', raw: '0 @I1@ INDI\r\n1 OCCU  smid \r\n1 OCCU boer' }))).toBe('smid');
    expect(occupationOf(personDetail({ given: 'A', surname: 'B', raw: '0 @I1@ INDI\n2 OCCU smid' }))).toBe('');
  });
});

describe('alive or deceased', () => {
  const old = String(THIS_YEAR - 100);
  const young = String(THIS_YEAR - 99);
  it.each([
    [`ABT ${old}`, '', false],
    [young, '', true],
    ['', '', true],
    [young, 'Y', false],
  ])('born %s, died %s: seems alive %s', (birth, death, alive) => {
    expect(seemsAlive(personRow('A', 'B', '', birth, death))).toBe(alive);
  });

  it.each([
    [[event('BIRT', old)], true],
    [[event('BIRT', young)], false],
    [[event('BIRT', '')], false],
    [[event('BIRT', young), event('BURI', '', 'Gent')], true],
    [[event('DEAT', 'Y')], true],
  ])('%j: seems deceased %s', (events, deceased) => {
    expect(seemsDeceased(personDetail({ given: 'A', surname: 'B', events }))).toBe(deceased);
  });
});
