import { describe, expect, it } from 'vitest';
import type { FamilyPhotoInfo, PersonRow, Rect } from '../../lib/types';
import {
  canSave,
  displayFactor,
  dragRect,
  followRecord,
  linkedElsewhere,
  linkedTags,
  nextToReview,
  pointerToPreview,
  savedBoxes,
  tabTarget,
  toPhotoRect,
  toPreviewRect,
  tooSmall,
  userBox,
  type Drag,
  type TagBox,
} from './boxes';

const person = (xref: string): PersonRow => ({
  xref,
  given: 'An',
  surname: 'Peeters',
  sex: 'F',
  birth: '',
  death: '',
  birth_year: null,
  death_year: null,
  photo: null,
});

const rect = (x: number, y: number, w: number, h: number): Rect => ({ x, y, w, h });

function tagged(id: number, r: Rect, xref: string | null, extra: Partial<TagBox> = {}): TagBox {
  return { ...userBox(id, r, false, [], null, false), person: xref ? person(xref) : null, ...extra };
}

function savedPhoto(tags: [string, Rect][], date = ''): FamilyPhotoInfo {
  return {
    xref: '@O1@',
    file: 'images/family/FAMILY_PEETERS_An_01.jpg',
    path: '/t/images/family/FAMILY_PEETERS_An_01.jpg',
    exists: true,
    title: 'FAMILY_PEETERS_An_01',
    date,
    width: 3000,
    height: 1000,
    tags: tags.map(([xref, r]) => ({ person: person(xref), rect: r })),
    estimate: { from: null, to: null, conflict: false },
    quality: [],
    missing: [],
  };
}

describe('coordinates', () => {
  it.each([
    ['halves round up', 0.5, rect(12.25, 0.75, 10.2, 3), rect(25, 2, 20, 6)],
    ['an enlarged small photo', 1.6, rect(16, 8, 160, 128), rect(10, 5, 100, 80)],
    ['a single-precision scale', 0.53333336, rect(160.000008, 21.3333344, 106.666672, 53.333336), rect(300, 40, 200, 100)],
  ])('%s: preview to photo pixels', (_name, scale, box, expected) => {
    expect(toPhotoRect(box, scale)).toEqual(expected);
  });

  it('a saved rectangle comes back unchanged through the preview', () => {
    const scale = 0.53333336;
    const stored = rect(12, 40, 200, 260);
    expect(toPhotoRect(toPreviewRect(stored, scale), scale)).toEqual(stored);
  });

  it('the display factor follows the shown width, and is 1 without a photo', () => {
    expect(displayFactor(800, { width: 4000, scale: 0.4 })).toBe(0.5);
    expect(displayFactor(800, null)).toBe(1);
    expect(pointerToPreview({ x: 150, y: 90 }, { left: 100, top: 40 }, 0.5)).toEqual({ x: 100, y: 100 });
  });
});

describe('boxes at creation', () => {
  const anna = person('@I3@');

  it.each([
    ['drawn, first link: takes the person of the photo', false, [], anna, true, { person: anna, confirmed: true, removeBg: true }],
    ['drawn, another box linked: no person', false, [tagged(1, rect(0, 0, 9, 9), '@I9@')], anna, true, { person: null, confirmed: false, removeBg: true }],
    ['drawn without a model', false, [], null, false, { person: null, confirmed: false, removeBg: false }],
    ['whole photo: never without background', true, [], anna, true, { person: anna, confirmed: true, removeBg: false }],
  ] as const)('%s', (_name, whole, others, photoFor, bgModel, expected) => {
    const made = userBox(5, rect(0, 0, 10, 10), whole, others, photoFor, bgModel);
    expect(made).toMatchObject({ ...expected, id: 5, portrait: true, kind: 'PORTRAIT', candidates: [] });
  });

  it('a saved photo gives linked, confirmed boxes that cut no portraits, in preview pixels', () => {
    const boxes = savedBoxes(savedPhoto([['@I1@', rect(100, 50, 200, 300)]]), 0.5, 7, true);
    expect(boxes).toEqual([
      expect.objectContaining({ id: 7, x: 50, y: 25, w: 100, h: 150, portrait: false, confirmed: true, removeBg: true }),
    ]);
    expect(boxes[0].person?.xref).toBe('@I1@');
  });
});

describe('dragging', () => {
  const W = 400;
  const H = 300;
  const drag = (mode: Drag['mode'], start: [number, number], origin = rect(0, 0, 0, 0)): Drag => ({
    mode,
    id: 1,
    start: { x: start[0], y: start[1] },
    origin,
  });

  it.each([
    ['drawing to the left of the image starts at its edge', drag('draw', [100, 50]), [-50, 80], rect(0, 50, 100, 30)],
    ['drawing past the right edge ends at it', drag('draw', [300, 50]), [450, 320], rect(300, 50, 100, 250)],
    ['drawing up and left', drag('draw', [100, 100]), [40, 20], rect(40, 20, 60, 80)],
    ['moving stops at the right and lower edges', drag('move', [10, 10], rect(350, 250, 40, 40)), [500, 500], rect(360, 260, 40, 40)],
    ['moving stops at the left and upper edges', drag('move', [10, 10], rect(5, 5, 40, 40)), [-90, -90], rect(0, 0, 40, 40)],
    ['resizing never goes below 10 × 10', drag('resize', [50, 50], rect(20, 20, 30, 30)), [0, 0], rect(20, 20, 10, 10)],
    ['resizing stops at the image', drag('resize', [50, 50], rect(350, 20, 30, 30)), [200, 50], rect(350, 20, 50, 30)],
  ] as const)('%s', (_name, d, to, expected) => {
    expect(dragRect(d, { x: to[0], y: to[1] }, W, H)).toEqual(expected);
  });

  it.each([
    [rect(0, 0, 7, 20), true],
    [rect(0, 0, 20, 7), true],
    [rect(0, 0, 8, 8), false],
  ])('a drawn %j is too small: %s', (r, expected) => {
    expect(tooSmall(r)).toBe(expected);
  });
});

// A saved family photo at scale 0.5 and the preview boxes of its two tags.
const scale = 0.5;
// Preview boxes for the photo rectangles 100,50,200,300 and 400,60,180,240.
const first = () => tagged(1, rect(50, 25, 100, 150), '@I1@', { portrait: false, confirmed: true });
const second = () => tagged(2, rect(200, 30, 90, 120), '@I2@', { portrait: false, confirmed: true });
const saved = savedPhoto(
  [
    ['@I2@', rect(400, 60, 180, 240)],
    ['@I1@', rect(100, 50, 200, 300)],
  ],
  '1952',
);

describe('the save test', () => {
  it.each([
    ['nothing linked', [tagged(1, rect(0, 0, 50, 50), null)], null, '', false],
    ['a new photo with a linked box', [first()], null, '', true],
    ['a saved photo as it was, tags in another order', [first(), second()], saved, '1952', false],
    ['a saved photo with another date', [first(), second()], saved, 'ABT 1952', true],
    ['a saved photo with a box moved', [first(), { ...second(), x: 201 }], saved, '1952', true],
    ['a saved photo with a person unlinked', [first(), { ...second(), person: null }], saved, '1952', true],
    ['an unlinked box added to a saved photo', [first(), second(), tagged(3, rect(0, 0, 20, 20), null)], saved, '1952', false],
  ] as const)('%s', (_name, boxes, photo, date, expected) => {
    expect(canSave(boxes, photo, date, scale)).toBe(expected);
  });

  it('sends the linked boxes in box order, in photo pixels', () => {
    expect(linkedTags([second(), tagged(3, rect(0, 0, 20, 20), null), first()], scale)).toEqual([
      { xref: '@I2@', rect: rect(400, 60, 180, 240) },
      { xref: '@I1@', rect: rect(100, 50, 200, 300) },
    ]);
  });
});

describe('following the tree after undo or redo', () => {
  const moved = () => ({ ...second(), x: 210 });
  // The record after a save of the moved box, as redo brings it back.
  const movedSaved = savedPhoto(
    [
      ['@I1@', rect(100, 50, 200, 300)],
      ['@I2@', rect(420, 60, 180, 240)],
    ],
    '1952',
  );

  it.each([
    ['the record is gone', null, saved, [first(), second()], '1952', 'gone'],
    ['the record is as the editor took it, its box moved since', saved, saved, [first(), moved()], '1952', 'kept'],
    ['the record is as the editor shows it', movedSaved, saved, [first(), moved()], '1952', 'kept'],
    ['redo brings back the record of what is shown', saved, null, [first(), second()], '1952', 'kept'],
    ['undo takes back a moved box', saved, movedSaved, [first(), moved()], '1952', 'reread'],
    ['undo takes back a date', { ...saved, date: '' }, saved, [first(), second()], '1952', 'reread'],
    ['redo brings back a record unlike what is shown', movedSaved, null, [first(), second()], '1952', 'reread'],
  ] as const)('%s', (_name, record, taken, boxes, date, expected) => {
    expect(followRecord(record, taken, boxes, date, scale)).toBe(expected);
  });
});

describe('stepping through the boxes', () => {
  const r = rect(0, 0, 20, 20);
  const boxes = [
    tagged(1, r, '@I1@', { confirmed: true }),
    tagged(2, r, null),
    tagged(3, r, null, { candidates: [{ xref: '@I4@', similarity: 0.5 }] }),
    tagged(4, r, null, { candidates: [{ xref: '@I5@', similarity: 0.3 }] }),
  ];

  it.each([
    ['Tab goes to the next box', 2, false, 3],
    ['Tab wraps round to the first', 4, false, 1],
    ['Shift+Tab wraps round to the last', 1, true, 4],
    ['Tab without a selection takes the first', null, false, 1],
  ] as const)('%s', (_name, selected, backwards, expected) => {
    expect(tabTarget(boxes, selected, backwards)).toBe(expected);
  });

  it('reviews unconfirmed boxes with proposals first, then the other unconfirmed ones', () => {
    expect(nextToReview(boxes)).toBe(3);
    expect(nextToReview(boxes, 3)).toBe(4);
    expect(nextToReview(boxes.slice(0, 2), null)).toBe(2);
    expect(nextToReview(boxes.slice(0, 2), 2)).toBeNull();
    expect(tabTarget([], null, false)).toBeNull();
  });
});

describe('persons on the photo', () => {
  it('are those of the other boxes: one person is on a photo once', () => {
    const boxes = [
      userBox(1, { x: 0, y: 0, w: 20, h: 20 }, false, [], person('@A@'), false),
      userBox(2, { x: 30, y: 0, w: 20, h: 20 }, false, [], null, false),
      userBox(3, { x: 60, y: 0, w: 20, h: 20 }, false, [], person('@B@'), false),
    ];
    expect([...linkedElsewhere(boxes, 2)]).toEqual(['@A@', '@B@']);
    expect([...linkedElsewhere(boxes, 1)]).toEqual(['@B@']);
  });
});
