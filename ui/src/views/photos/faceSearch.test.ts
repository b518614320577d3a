import { describe, expect, it } from 'vitest';
import type { FaceCandidate, FoundFace, PersonRow, Rect } from '../../lib/types';
import { userBox, type TagBox } from './boxes';
import {
  addFaces,
  candidateOrder,
  certaintyWord,
  faceCommandsOf,
  overlapShare,
  overlaps,
  percent,
  searchFaces,
} from './faceSearch';

const rect = (x: number, y: number, w: number, h: number): Rect => ({ x, y, w, h });
const candidate = (xref: string, similarity: number): FaceCandidate => ({ xref, similarity });
const face = (r: Rect, candidates: FaceCandidate[] = []): FoundFace => ({ rect: r, face: r, score: 0.9, candidates });
const drawn = (id: number, r: Rect): TagBox => userBox(id, r, false, [], null, false);
const row = (xref: string) => ({ xref }) as PersonRow;

describe('overlap', () => {
  it.each([
    ['a face over half of a small box', rect(0, 0, 100, 100), rect(90, 0, 20, 10), 0.5, true],
    ['a face over 40% of a box exactly', rect(0, 0, 100, 100), rect(60, 0, 100, 100), 0.4, false],
    ['a box inside a large face', rect(0, 0, 1000, 1000), rect(10, 10, 5, 5), 1, true],
    ['rectangles that only touch', rect(0, 0, 10, 10), rect(10, 0, 10, 10), 0, false],
    ['an empty rectangle', rect(0, 0, 10, 10), rect(2, 2, 0, 5), 0, false],
  ])('%s', (_name, a, b, share, expected) => {
    expect(overlapShare(a, b)).toBeCloseTo(share, 12);
    expect(overlapShare(b, a)).toBeCloseTo(share, 12);
    expect(overlaps(a, b)).toBe(expected);
  });
});

describe('adding found faces', () => {
  it('skips faces on a box that was there, keeps faces that overlap each other, and sorts by x', () => {
    // Preview at half size: the user's box covers photo pixels 200..300.
    const before = [drawn(1, rect(100, 10, 50, 50))];
    const faces = [
      face(rect(210, 20, 80, 80), [candidate('@I1@', 0.6)]),
      face(rect(600, 20, 100, 100)),
      face(rect(640, 20, 100, 100)),
      face(rect(0, 20, 100, 100)),
    ];
    const result = addFaces(before, faces, 0.5, 5, true);
    expect(result.added).toBe(3);
    expect(result.nextId).toBe(8);
    expect(result.boxes.map((b) => [b.id, b.x])).toEqual([
      [7, 0],
      [1, 100],
      [5, 300],
      [6, 320],
    ]);
    expect(result.boxes[0]).toMatchObject({ w: 50, h: 50, person: null, confirmed: false, removeBg: true, portrait: true });
  });

  it('keeps the order of boxes with equal x', () => {
    const result = addFaces([drawn(1, rect(10, 0, 10, 10))], [face(rect(10, 500, 10, 10))], 1, 2, false);
    expect(result.boxes.map((b) => b.id)).toEqual([1, 2]);
  });
});

describe('candidate order', () => {
  it.each([
    ['by similarity', [candidate('@A@', 0.3), candidate('@B@', 0.5)], [], ['@B@', '@A@']],
    ['a hinted person gains 0.05', [candidate('@A@', 0.5), candidate('@B@', 0.47)], ['@B@'], ['@B@', '@A@']],
    ['the bonus is not enough', [candidate('@A@', 0.5), candidate('@B@', 0.44)], ['@B@'], ['@A@', '@B@']],
    ['equal values keep their order', [candidate('@A@', 0.4), candidate('@B@', 0.4)], [], ['@A@', '@B@']],
  ])('%s', (_name, candidates, hinted, expected) => {
    expect(candidateOrder(candidates, hinted.map(row)).map((c) => c.xref)).toEqual(expected);
  });

  it('leaves out the persons linked elsewhere on the photo', () => {
    const candidates = [candidate('@A@', 0.6), candidate('@B@', 0.5), candidate('@C@', 0.4)];
    expect(candidateOrder(candidates, [], new Set(['@A@'])).map((c) => c.xref)).toEqual(['@B@', '@C@']);
    expect(candidateOrder(candidates, [], new Set(['@A@', '@B@', '@C@']))).toEqual([]);
  });

  it.each([
    [0.45, 'zeker', 45],
    [0.449, 'waarschijnlijk', 45],
    [0.3, 'waarschijnlijk', 30],
    [0.29, 'misschien', 29],
  ] as const)('similarity %s is %s at %s%%', (similarity, word, pct) => {
    expect(certaintyWord(similarity)).toBe(word);
    expect(percent(similarity)).toBe(pct);
  });
});

describe('the search', () => {
  it('updates the index, looks for faces, and counts what it found and proposes', async () => {
    const statuses: string[] = [];
    const asked: string[] = [];
    const commands = {
      buildFaceIndex: async () => ({ faces: 12, added: 2, persons: 5 }),
      detectFaces: async (path: string) => {
        asked.push(path);
        return [face(rect(0, 0, 40, 40), [candidate('@I1@', 0.5)]), face(rect(100, 0, 40, 40)), face(rect(10, 10, 20, 20))];
      },
    };
    const t = (key: string, values?: Record<string, string | number>) => `${key} ${JSON.stringify(values ?? {})}`;
    const result = await searchFaces(commands, { path: '/p.jpg', scale: 1 }, [drawn(1, rect(5, 5, 30, 30))], 2, false, (s) => statuses.push(s), t);
    expect(asked).toEqual(['/p.jpg']);
    expect(statuses).toEqual([
      'Gezichtsindex bijwerken (eerste keer kan een paar minuten duren)… {}',
      'Gezichten zoeken… (index: {f} gezichten van {p} personen) {"f":12,"p":5}',
    ]);
    expect([result.found, result.added, result.proposed]).toEqual([3, 1, 0]);
  });

  it('offers the search only when the wrappers have both face commands', () => {
    const both = { buildFaceIndex: async () => ({}), detectFaces: async () => [] };
    expect(faceCommandsOf(both)).toBe(both);
    expect(faceCommandsOf({ buildFaceIndex: both.buildFaceIndex })).toBeNull();
    expect(faceCommandsOf({})).toBeNull();
  });
});
