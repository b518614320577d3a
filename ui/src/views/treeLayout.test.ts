import { describe, expect, it } from 'vitest';
import type { TreeFamily, TreeNode, TreePerson, TreeView } from '../lib/types';
import { MIN_ZOOM, boxPhoto, focusView, treeLayout, subtreeSlots } from './treeLayout';

const person = (xref: string, sex = ''): TreePerson => ({
  xref,
  given: xref,
  surname: 'X',
  sex,
  birth: '',
  death: '',
  photo: null,
  phase_photos: {},
});
const leaf = (xref: string): TreeNode => ({ person: person(xref), families: [] });
const family = (spouse: string, marriage: string, children: TreeNode[] = []): TreeFamily => ({
  fam: '@F1@',
  spouse: person(spouse),
  marriage,
  children,
});
const view = (descendants: TreeNode, ancestors: number[] = [1]): TreeView => ({
  root: descendants.person,
  ancestors: ancestors.map((k) => ({ kekule: k, person: k === 1 ? descendants.person : person(`@A${k}@`), marriage: '' })),
  descendants,
});
const boxOf = (layout: ReturnType<typeof treeLayout>, xref: string) => layout.boxes.find((b) => b.p.xref === xref)!;

describe('treeLayout', () => {
  it('draws only the root, 204 wide, with up 0 and down 0', () => {
    const layout = treeLayout(view(leaf('@R@')), 0);
    expect(layout.w).toBe(204);
    expect(layout.boxes).toHaveLength(1);
    expect(boxOf(layout, '@R@')).toMatchObject({ x: 27, y: 20 });
    expect(layout.h).toBe(104);
    expect([...layout.hl]).toEqual(['@R@']);
  });

  it('leaves a missing parent slot empty and draws only the line to the other', () => {
    const layout = treeLayout(view(leaf('@R@'), [1, 3]), 1);
    expect(layout.boxes.map((b) => b.label)).toEqual([undefined, '3']);
    // P = 328, w = 368, mid = 184; mother's slot is the right half.
    expect(boxOf(layout, '@A3@')).toMatchObject({ x: 184 - 164 + 1.5 * 164 - 75, y: 20 });
    expect(layout.lines).toEqual([{ d: 'M184 116 V95 H266 V74' }]);
  });

  it('puts two partners to the right of the person, each with its marriage label', () => {
    const root: TreeNode = { person: person('@R@'), families: [family('@S1@', '1920'), family('@S2@', '')] };
    const layout = treeLayout(view(root), 0);
    const r = boxOf(layout, '@R@');
    expect(boxOf(layout, '@S1@')).toMatchObject({ x: r.x + 164, y: r.y, label: '∞ 1920' });
    expect(boxOf(layout, '@S2@')).toMatchObject({ x: r.x + 328, y: r.y, label: '∞' });
  });

  it.each([
    ['two partners, no ancestors', 0, 2],
    ['four partners, one generation up', 1, 4],
    ['one partner, three generations up', 3, 1],
  ])('keeps every box inside the picture with %s', (_, up, partners) => {
    const root: TreeNode = {
      person: person('@R@'),
      families: Array.from({ length: partners }, (_, i) => family(`@S${i}@`, '')),
    };
    const layout = treeLayout(view(root, up ? [1, 2, 3] : [1]), up);
    for (const b of layout.boxes) {
      expect(b.x).toBeGreaterThanOrEqual(0);
      expect(b.x + 150).toBeLessThanOrEqual(layout.w - 20);
    }
    // The root stays where the pyramid puts it.
    expect(boxOf(layout, '@R@').x).toBe((Math.max(2 ** up, partners + 1) * 164 + 40) / 2 - 75);
  });

  it('sets children of two marriages side by side, the first marriage left, without overlap', () => {
    const wide: TreeNode = { person: person('@C1@'), families: [family('@W@', '', [leaf('@G1@'), leaf('@G2@')])] };
    const root: TreeNode = {
      person: person('@R@'),
      families: [family('@S1@', '', [wide, leaf('@C2@')]), family('@S2@', '', [leaf('@C3@')])],
    };
    expect(subtreeSlots(root)).toBe(4);
    const layout = treeLayout(view(root), 0);
    const row = layout.boxes.filter((b) => b.y === 116).sort((a, b) => a.x - b.x);
    expect(row.map((b) => b.p.xref)).toEqual(['@C1@', '@W@', '@C2@', '@C3@']);
    for (let i = 1; i < row.length; i++) expect(row[i].x - row[i - 1].x).toBeGreaterThanOrEqual(164);
    expect(boxOf(layout, '@G1@').y).toBe(212);
    expect(layout.h).toBe(212 + 54 + 30);
  });
});

describe('the opening view', () => {
  it.each([
    ['no parents', [1], 0, { x: 27, y: 20, w: 150, h: 54 }],
    // One up: the root at 109 on the second row, the mother at 191 above it.
    ['one parent', [1, 3], 1, { x: 109, y: 20, w: 232, h: 150 }],
    // Four up: the parents stand a quarter of the 16-slot pyramid from the middle.
    ['both parents, four up', [1, 2, 3, 4, 8, 16], 4, { x: 1332 - 656 - 75, y: 308, w: 1312 + 150, h: 150 }],
  ])('the focus is the root with its parents: %s', (_name, ancestors, up, focus) => {
    expect(treeLayout(view(leaf('@R@'), ancestors), up).focus).toEqual(focus);
  });

  it.each([
    // focus, zoom, canvas width × height, expected zoom, left, top
    ['fits at the zoom as it is', { x: 500, y: 300, w: 400, h: 150 }, 1, 908, 620, 1, 246, 65],
    ['the zoom gives way for width', { x: 601, y: 308, w: 1462, h: 150 }, 1, 908, 620, 884 / 1462, (1332 * 884) / 1462 - 454, 0],
    ['the zoom gives way for height', { x: 0, y: 0, w: 150, h: 150 }, 2, 908, 200, 176 / 150, 0, 0],
    ['never below the least zoom', { x: 0, y: 0, w: 21000, h: 150 }, 1, 908, 620, MIN_ZOOM, 2696, 0],
    ['never above the zoom as it is', { x: 0, y: 0, w: 150, h: 54 }, 0.7, 908, 620, 0.7, 0, 0],
  ])('%s', (_name, focus, zoom, width, height, z, left, top) => {
    const got = focusView(focus, zoom, width, height);
    expect(got.zoom).toBeCloseTo(z);
    expect(got.left).toBeCloseTo(left);
    expect(got.top).toBeCloseTo(top);
  });
});

describe('box photos', () => {
  const withPhotos = (photo: string | null, phases: Record<string, string>): TreePerson => ({
    ...person('@P@'),
    photo,
    phase_photos: phases,
  });

  it.each([
    ['the main photo without a choice', withPhotos('/m.jpg', { Youth: '/y.jpg' }), '', '/m.jpg'],
    ['the photo of the chosen phase', withPhotos('/m.jpg', { Youth: '/y.jpg' }), 'Youth', '/y.jpg'],
    ['the main photo when the phase has none', withPhotos('/m.jpg', { Youth: '/y.jpg' }), 'Senior', '/m.jpg'],
    ['nothing for a person without photos', withPhotos(null, {}), 'Youth', null],
  ])('%s', (_name, p, choice, expected) => {
    expect(boxPhoto(p, choice)).toBe(expected);
  });
});
