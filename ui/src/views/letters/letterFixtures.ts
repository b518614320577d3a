// Small person records for the letter tests.

import type { DetailEvent, PersonDetail, PersonRow, Relationship, TreePerson } from '../../lib/types';

export const THIS_YEAR = new Date().getFullYear();

export function treePerson(given: string, surname: string, sex = '', birth = '', death = ''): TreePerson {
  return { xref: `@${given}@`, given, surname, sex, birth, death, photo: null, phase_photos: {} };
}

/** The year the core would read from a plain fixture date such as "ABT 1890". */
function yearIn(date: string): number | null {
  const m = /\d{3,4}$/.exec(date.trim());
  return m ? Number(m[0]) : null;
}

export function personRow(given: string, surname: string, sex = '', birth = '', death = ''): PersonRow {
  return { xref: `@${given}@`, given, surname, sex, birth, death, birth_year: yearIn(birth), death_year: yearIn(death), photo: null };
}

export function event(tag: string, date = '', place = ''): DetailEvent {
  return { tag, label: tag, date, year: yearIn(date), place };
}

export function personDetail(fields: Partial<PersonDetail> & { given: string; surname: string }): PersonDetail {
  return {
    xref: `@${fields.given}@`,
    nick: '',
    sex: '',
    events: [event('BIRT'), event('CHR'), event('DEAT'), event('BURI')],
    notes: [],
    media: [],
    parents: [],
    families: [],
    residences: [],
    raw: '',
    ...fields,
  };
}

/** a and b meet at the ancestor (and spouse) through the given lines, each ending with a or b. */
export function relationship(
  ancestor: TreePerson,
  spouse: TreePerson | null,
  lineA: TreePerson[],
  lineB: TreePerson[],
): Relationship {
  return {
    a: lineA.at(-1) ?? ancestor,
    b: lineB.at(-1) ?? ancestor,
    ancestor,
    spouse,
    line_a: lineA,
    line_b: lineB,
    gen_a: lineA.length,
    gen_b: lineB.length,
    others: 0,
  };
}
