import { describe, expect, it } from 'vitest';
import type { ChangeKind, MatchKind, MergeChange, MergePerson, MergePreview, MergeStats } from '../lib/types';
import {
  BULK_ACTIONS,
  appliedMessage,
  blockedBy,
  carriedTicks,
  defaultTicks,
  drawnPanels,
  indexChanges,
  listedFamilies,
  listedPersons,
  matchLabel,
  scorePercent,
  setSelected,
  setWhere,
  summaryMessage,
  summaryRows,
  tickedIds,
  type MergeFilter,
  type Ticks,
} from './merge';

function change(id: string, kind: ChangeKind, default_on: boolean, requires: string[] = [], after = `na ${id}`): MergeChange {
  return { id, kind, label: id, before: '', after, default_on, requires, note: null };
}

function person(id: string, kind: MatchKind, changes: MergeChange[]): MergePerson {
  const candidates = kind === 'ambiguous' ? [{ xref: '@I7@', label: 'Jan', score: 0.61, reasons: [] }] : [];
  return { id, incoming: '', label: id, mine: null, mine_label: '', kind, score: 0, reasons: [], candidates, changes };
}

const STATS: MergeStats = {
  persons: 4, families: 1, media: 1, matched: 2, unchanged: 0, changed: 2, new_persons: 1, ambiguous: 1,
  additions: 1, conflicts: 1, refinements: 1, families_changed: 1, families_new: 1, media_new: 1,
  media_duplicates: 0, media_missing: 1,
};

// A new person with its photo, a matched person with one change of each
// judged kind, a doubtful person, two changes that need each other, and a new
// family that needs the new person.
const PREVIEW: MergePreview = {
  source: '/other/b.ged', program: 'X', encoding: 'UTF-8', ged_version: '5.5.1', stats: STATS,
  persons: [
    person('N:new', 'new', [
      change('N:new|__NEW_INDI', 'new_record', true, [], 'Anna Smit'),
      change('N:new|photo', 'media', true, ['N:new|__NEW_INDI']),
    ]),
    person('U:same', 'exact', [
      change('U:same|OCCU', 'add', true),
      change('U:same|BIRT.DATE', 'conflict', false),
      change('U:same|DEAT.DATE', 'refine', false),
      change('U:same|file', 'missing', false),
    ]),
    person('X:@I9@', 'ambiguous', []),
    person('U:pair', 'uid', [change('a', 'link', false, ['b']), change('b', 'link', false, ['a'])]),
    person('U:quiet', 'uid', []),
  ],
  families: [
    {
      id: 'F:1', label: 'Smit x Jansen', mine: null,
      changes: [
        change('F:1|__NEW_FAM', 'new_record', true, ['N:new|__NEW_INDI']),
        change('F:1|ghost', 'source', false, ['nowhere']),
      ],
    },
  ],
  dropped: [], new_places: [], warnings: [],
};

const index = indexChanges(PREVIEW);
const start = defaultTicks(index);
const on = (ticks: Ticks) => tickedIds(index, ticks);
const NEW_INDI = 'N:new|__NEW_INDI';

describe('the changes of a preview', () => {
  it('lists persons before families and knows who requires whom', () => {
    expect(index.all.map((c) => c.id)).toEqual([
      NEW_INDI, 'N:new|photo', 'U:same|OCCU', 'U:same|BIRT.DATE', 'U:same|DEAT.DATE', 'U:same|file', 'a', 'b',
      'F:1|__NEW_FAM', 'F:1|ghost',
    ]);
    expect(index.dependents.get(NEW_INDI)).toEqual(['N:new|photo', 'F:1|__NEW_FAM']);
    expect(index.dependents.get('nowhere')).toEqual(['F:1|ghost']);
  });

  it('starts with what is on by default', () => {
    expect(on(start)).toEqual([NEW_INDI, 'N:new|photo', 'U:same|OCCU', 'F:1|__NEW_FAM']);
  });
});

describe('ticking', () => {
  const none = setWhere(index, start, null, false);

  it.each([
    ['ticking the photo ticks the new person', none, 'N:new|photo', true, [NEW_INDI, 'N:new|photo']],
    ['unticking the new person unticks its photo and the family that needs it', start, NEW_INDI, false, ['U:same|OCCU']],
    ['ticking one of a pair ticks both', none, 'a', true, ['a', 'b']],
    ['unticking one of a pair unticks both', setSelected(index, none, 'b', true), 'b', false, []],
    ['unticking a change nothing needs leaves the rest', start, 'U:same|OCCU', false, [NEW_INDI, 'N:new|photo', 'F:1|__NEW_FAM']],
  ] as const)('%s', (_name, ticks, id, value, expected) => {
    expect(on(setSelected(index, ticks, id, value))).toEqual(expected);
  });

  it('ticks a requirement that names no change but never sends it', () => {
    const ticks = setSelected(index, none, 'F:1|ghost', true);
    expect(ticks.get('nowhere')).toBe(true);
    expect(on(ticks)).toEqual(['F:1|ghost']);
  });

  it('leaves the ticks it was given as they were', () => {
    setSelected(index, start, NEW_INDI, false);
    expect(on(start)).toContain(NEW_INDI);
  });

  it('says what a change waits for while its requirement is off', () => {
    const ticks = setSelected(index, start, NEW_INDI, false);
    const photo = index.byId.get('N:new|photo')!;
    expect(blockedBy(index, ticks, photo)).toBe('Anna Smit');
    expect(blockedBy(index, start, photo)).toBeNull();
    expect(blockedBy(index, ticks, index.byId.get('F:1|ghost')!)).toBe('');
  });
});

describe('the bulk buttons', () => {
  const bulk = (label: string, ticks: Ticks) => {
    const action = BULK_ACTIONS.find((a) => a.label === label)!;
    return on(setWhere(index, ticks, action.kinds, action.value));
  };
  const none = setWhere(index, start, null, false);

  it.each([
    ['Alle aanvullingen overnemen', [NEW_INDI, 'U:same|OCCU', 'a', 'b', 'F:1|__NEW_FAM', 'F:1|ghost']],
    ['Preciezere waarden overnemen', ['U:same|DEAT.DATE']],
    // A missing file is never ticked in bulk; a photo brings its person along.
    ["Foto's overnemen", [NEW_INDI, 'N:new|photo']],
  ])('%s', (label, expected) => {
    expect(bulk(label, none)).toEqual(expected);
  });

  it('unticks everything', () => {
    expect(bulk('Alles uitvinken', setWhere(index, start, null, true))).toEqual([]);
  });
});

describe('a resolve keeps the choices by change id', () => {
  const before = setSelected(index, setSelected(index, start, 'U:same|OCCU', false), 'U:same|BIRT.DATE', true);
  const after = indexChanges({
    persons: [
      ...PREVIEW.persons.filter((p) => p.id !== 'X:@I9@'),
      person('X:@I9@', 'fuzzy', [change('X:@I9@|OCCU', 'add', true), change('X:@I9@|NAME', 'conflict', false)]),
    ],
    families: [],
  });

  it('keeps an earlier tick or untick and starts a new change as proposed', () => {
    const ticks = carriedTicks(before, after);
    expect(tickedIds(after, ticks)).toEqual([NEW_INDI, 'N:new|photo', 'U:same|BIRT.DATE', 'X:@I9@|OCCU']);
    expect(ticks.get('U:same|OCCU')).toBe(false);
  });
});

describe('the tag of a match', () => {
  it.each<[MatchKind, number, string]>([
    ['exact', 1, 'zelf gekozen'],
    ['exact', 0.95, 'zelfde naam en datum'],
    ['fuzzy', 0.8, 'herkend'],
    ['ambiguous', 0.5, 'keuze nodig'],
  ])('%s at %s', (kind, score, label) => {
    expect(matchLabel({ kind, score })).toBe(label);
  });
});

describe('the filters', () => {
  it.each<[MergeFilter, string[], string[]]>([
    ['alles', ['N:new', 'U:same', 'X:@I9@', 'U:pair'], ['F:1']],
    ['nieuw', ['N:new'], ['F:1']],
    ['add', ['U:same', 'U:pair'], ['F:1']],
    ['conflict', ['U:same'], []],
    ['keuze', ['X:@I9@'], []],
    ['refine', ['U:same'], []],
    ['media', ['N:new', 'U:same'], []],
  ])('%s', (filter, persons, families) => {
    expect(listedPersons(PREVIEW.persons, filter).map((p) => p.id)).toEqual(persons);
    expect(listedFamilies(PREVIEW.families, filter).map((f) => f.id)).toEqual(families);
  });
});

describe('the message under the summary', () => {
  const zero = Object.fromEntries(Object.keys(STATS).map((k) => [k, 0])) as unknown as MergeStats;
  const judged = { persons: [person('U:same', 'exact', [change('c', 'conflict', false), change('r', 'refine', false)])], families: [] };

  it.each<[string, MergePreview, 'present' | 'judge' | 'list']>([
    ['nothing differs', { ...PREVIEW, stats: zero, persons: [], families: [] }, 'present'],
    ['only differences to judge', { ...PREVIEW, ...judged, stats: { ...zero, changed: 1, conflicts: 1, refinements: 1 } }, 'judge'],
    ['a doubtful person still to settle', { ...PREVIEW, ...judged, stats: { ...zero, changed: 1, ambiguous: 1 } }, 'list'],
    ['additions on by default', PREVIEW, 'list'],
  ])('%s', (_name, preview, expected) => {
    expect(summaryMessage(preview, indexChanges(preview))).toBe(expected);
  });
});

it.each([
  [0.61, '61%'],
  [1, '100%'],
  [0.005, '1%'],
])('shows the score %s as %s', (score, text) => {
  expect(scorePercent(score)).toBe(text);
});

describe('counts in words', () => {
  it.each([
    [{ applied: 1, new_persons: 1, new_families: 0, media_copied: 1 }, '1 change applied: 1 new person, 0 new families, 1 photo.'],
    [{ applied: 3, new_persons: 2, new_families: 1, media_copied: 0 }, '3 changes applied: 2 new people, 1 new family, 0 photos.'],
  ])('an apply of %j', (counts, text) => {
    expect(appliedMessage({ ...counts, skipped_dependency: 0, lines: [], report: null, snapshot: null })).toBe(text);
  });

  it.each([
    [1, '{a} aanvulling, {c} tegenstrijdig, {r} preciezer'],
    [2, '{a} aanvullingen, {c} tegenstrijdig, {r} preciezer'],
    [0, '{a} aanvullingen, {c} tegenstrijdig, {r} preciezer'],
  ])('%i additions', (additions, explanation) => {
    expect(summaryRows({ ...STATS, additions })[1].explanation).toBe(explanation);
  });
});

describe('drawnPanels', () => {
  const persons = ['p1', 'p2', 'p3'];
  const families = ['f1', 'f2'];
  it.each([
    [0, [], [], true],
    [2, ['p1', 'p2'], [], true],
    [3, ['p1', 'p2', 'p3'], [], true],
    [4, ['p1', 'p2', 'p3'], ['f1'], true],
    [5, ['p1', 'p2', 'p3'], ['f1', 'f2'], false],
    [80, ['p1', 'p2', 'p3'], ['f1', 'f2'], false],
  ])('%i panels: the persons first, then the families', (count, wantPersons, wantFamilies, more) => {
    expect(drawnPanels(persons, families, count)).toEqual({ persons: wantPersons, families: wantFamilies, more });
  });
});
