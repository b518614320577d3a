import { beforeEach, describe, expect, it } from 'vitest';
import { api } from './api';
import { type Transport, useTransport } from './bridge';

const sent: [string, unknown][] = [];

beforeEach(() => {
  sent.length = 0;
  useTransport({
    invoke: async (cmd: string, args: unknown) => {
      sent.push([cmd, args]);
      return null;
    },
  } as unknown as Transport);
});

describe('command wrappers', () => {
  it.each([
    ['saveGedcom without a path', () => api.saveGedcom(), ['save_gedcom', { path: null }]],
    ['saveGedcom with a path', () => api.saveGedcom('/t/a.ged'), ['save_gedcom', { path: '/t/a.ged' }]],
    [
      'createPerson without a relation',
      () => api.createPerson('An', 'Smit', 'F'),
      ['create_person', { given: 'An', surname: 'Smit', sex: 'F', relation: null, target: null }],
    ],
    [
      'createPerson linked',
      () => api.createPerson('An', 'Smit', 'F', 'child_of', '@F1@'),
      ['create_person', { given: 'An', surname: 'Smit', sex: 'F', relation: 'child_of', target: '@F1@' }],
    ],
    ['status', () => api.status(), ['get_status', {}]],
    ['undo', () => api.undo(), ['undo', {}]],
    ['validate', () => api.validate(), ['validate', {}]],
    ['getTree', () => api.getTree('@I1@', 3, 2), ['get_tree', { xref: '@I1@', up: 3, down: 2 }]],
    ['setNote', () => api.setNote('@I1@', 0, 'x'), ['set_note', { owner: '@I1@', index: 0, text: 'x' }]],
    [
      'mergeDuplicateFamilies',
      () => api.mergeDuplicateFamilies([['@F1@', '@F2@']]),
      ['merge_duplicate_families', { pairs: [['@F1@', '@F2@']] }],
    ],
  ] as const)('%s', async (_name, call, expected) => {
    await call();
    expect(sent).toEqual([expected]);
  });

  it('passes a failure through unchanged', async () => {
    useTransport({
      invoke: async () => {
        throw 'persoon niet gevonden';
      },
    } as unknown as Transport);
    await expect(api.getPerson('@X@')).rejects.toBe('persoon niet gevonden');
  });
});
