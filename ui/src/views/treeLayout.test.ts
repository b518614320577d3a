import { describe, expect, it } from 'vitest';
import type { Relationship, TreeFamily, TreeNode, TreePerson, TreeView } from '../lib/types';
import {
  EMPTY_LAYOUT,
  MIN_ZOOM,
  boxLines,
  boxPhoto,
  escapeXml,
  fitLine,
  focusView,
  layoutSvg,
  relationshipLayout,
  treeLayout,
  subtreeSlots,
} from './treeLayout';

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

describe('relationshipLayout', () => {
  const kin = (lineA: string[], lineB: string[], spouse: string | null = null): Relationship => {
    const line = (xrefs: string[]) => xrefs.map((x) => person(x));
    const ancestor = person('@G@');
    return {
      a: lineA.length ? person(lineA.at(-1)!) : ancestor,
      b: lineB.length ? person(lineB.at(-1)!) : ancestor,
      ancestor,
      spouse: spouse ? person(spouse) : null,
      line_a: line(lineA),
      line_b: line(lineB),
      gen_a: lineA.length,
      gen_b: lineB.length,
      others: 0,
    };
  };
  const at = (layout: ReturnType<typeof relationshipLayout>) =>
    layout.boxes.map((b) => [b.p.xref, b.x, b.y, b.label ?? null]);

  it('sets two cousins under their grandparents, a couple side by side joined at mid-height', () => {
    const layout = relationshipLayout(kin(['@P1@', '@A@'], ['@P2@', '@B@'], '@S@'), {
      top: 'common ancestors',
      a: 'me',
      b: 'you',
    });
    // Two columns: 460 wide, mid 230; the columns stand at 50 and 260.
    expect(layout.w).toBe(460);
    expect(at(layout)).toEqual([
      ['@G@', 73, 20, 'common ancestors'],
      ['@S@', 237, 20, null],
      ['@P1@', 50, 116, null],
      ['@A@', 50, 212, 'me'],
      ['@P2@', 260, 116, null],
      ['@B@', 260, 212, 'you'],
    ]);
    expect(layout.lines.map((l) => l.d)).toEqual([
      'M223 47 H237',
      'M230 47 V95 H125 V116',
      'M125 170 V212',
      'M230 47 V95 H335 V116',
      'M335 170 V212',
    ]);
    expect(layout.h).toBe(20 + 3 * 96 + 10);
    expect([...layout.hl]).toEqual(['@A@', '@B@']);
  });

  it('draws one column under the ancestor for a direct line', () => {
    const layout = relationshipLayout(kin([], ['@C@', '@D@', '@E@']), { top: 'common ancestor' });
    expect(layout.w).toBe(250);
    expect(at(layout)).toEqual([
      ['@G@', 50, 20, 'common ancestor'],
      ['@C@', 50, 116, null],
      ['@D@', 50, 212, null],
      ['@E@', 50, 308, null],
    ]);
    expect(layout.lines[0].d).toBe('M125 74 V95 H125 V116');
    expect(layout.h).toBe(20 + 4 * 96 + 10);
    expect([...layout.hl]).toEqual(['@G@', '@E@']);
  });

  it.each([
    ['two columns', kin(['@A@'], ['@B@']), 460],
    ['one column under a couple: wide enough for both', kin(['@A@'], [], '@S@'), 394],
    ['one column', kin(['@A@'], []), 250],
    ['no column: the same person', kin([], []), 230],
  ])('width with %s', (_name, rel, w) => {
    expect(relationshipLayout(rel).w).toBe(w);
  });

  it('gives the empty layout without a relationship', () => {
    expect(relationshipLayout(null, { top: 'x' })).toBe(EMPTY_LAYOUT);
  });
});

describe('box texts', () => {
  const named = (given: string, surname: string): TreePerson => ({ ...person('@A@', 'F'), given, surname, birth: '1926', death: '2022' });

  it('cut a name that does not fit the box with an ellipsis, more beside a photo', () => {
    const [surname, given, years] = boxLines(named('Elizabeth Angela Marguerite', 'Bowes-Lyon'));
    expect([surname, given, years]).toEqual(['BOWES-LYON', 'Elizabeth Angela Margu…', '1926 – 2022']);
    const beside = boxLines(named('Zara Anne Elizabeth', 'Mountbatten-Windsor'), true);
    expect(beside[0]).toBe('MOUNTBATT…');
    expect(beside[1]).toBe('Zara Anne Eliz…');
    expect(boxLines(named('Anna', 'Vermeer'), true).slice(0, 2)).toEqual(['VERMEER', 'Anna']);
  });

  it('tell a son named after his father apart by the suffix', () => {
    expect(boxLines({ ...named('Robert Francis', 'Kennedy'), suffix: 'Jr.' })[1]).toBe('Robert Francis Jr.');
    expect(boxLines({ ...named('', 'Kennedy'), suffix: 'III' })[1]).toBe('III');
  });

  it('fit within the width they are given, counting characters by their width', () => {
    expect(fitLine('iiiiiiiiii', 40, 11)).toBe('iiiiiiiiii');
    expect(fitLine('mmmmmmmmmm', 40, 11)).toBe('mmm…');
    expect(fitLine('Anna Maria', 10, 11)).toBe('…');
    expect(fitLine('', 10, 11)).toBe('');
  });
});

describe('layoutSvg', () => {
  const named = (xref: string, surname: string, given: string, photo: string | null = null): TreePerson => ({
    ...person(xref, 'F'),
    surname,
    given,
    birth: '1900',
    death: '1950',
    photo,
  });
  const layout = {
    boxes: [
      { x: 10, y: 20, p: named('@A@', 'De <Smet> & co', 'An"na\u0001', '/p/a.jpg'), label: 'me & you' },
      { x: 200.5, y: 116, p: named('@B@', 'Claeys', 'Rosa') },
    ],
    lines: [{ d: 'M85 74 V116' }],
    w: 400,
    h: 200,
    hl: new Set(['@A@']),
    focus: { x: 0, y: 0, w: 0, h: 0 },
  };
  const photos = (path: string) => (path === '/p/a.jpg' ? 'data:image/png;base64,AAA=' : undefined);
  const svg = layoutSvg(layout, photos);

  it('writes the picture at its own size in the printed font', () => {
    expect(svg).toMatch(
      /^<svg xmlns="http:\/\/www.w3.org\/2000\/svg" width="400" height="200" viewBox="0 0 400 200" font-family="Segoe UI, Libertinus Serif, sans-serif">/,
    );
    expect(svg).toContain('<path d="M85 74 V116" fill="none" stroke="#b9ad98" stroke-width="1.2"/>');
    expect(svg.endsWith('</svg>')).toBe(true);
  });

  it('escapes every text from the tree and drops what XML cannot carry', () => {
    expect(svg).toContain('>DE &lt;SMET&gt; &amp;…</text>'); // cut beside the photo
    expect(svg).toContain('>An&quot;na</text>');
    expect(svg).toContain('>me &amp; you</text>');
    expect(svg).not.toMatch(/[\u0000-\u0008]/);
  });

  it('puts the photo in a 46 square beside the texts, and highlights the chosen boxes', () => {
    const [first, second] = svg.split('<g ').slice(1);
    expect(first).toMatch(/^transform="translate\(10,20\)"><rect width="150" height="54" rx="6" fill="#fbf1f5" stroke="#5a4a2f" stroke-width="2"\/>/);
    expect(first).toContain(
      '<svg x="4" y="4" width="46" height="46" viewBox="0 0 46 46" overflow="hidden"><image href="data:image/png;base64,AAA=" width="46" height="46" preserveAspectRatio="xMidYMid slice"/></svg>',
    );
    expect(first).toContain('<text x="56" y="18" font-size="11" font-weight="bold">');
    expect(first).toContain('<text x="56" y="46" font-size="10" fill="#666">1900 – 1950</text>');
    expect(first).toContain('<text x="146" y="68" font-size="12" font-weight="600" fill="#5a4a2f" text-anchor="end">');
    expect(second).toMatch(/^transform="translate\(200.5,116\)"><rect [^>]*stroke="#b9ad98" stroke-width="1"\/>/);
    expect(second).not.toContain('<image');
    expect(second).toContain('<text x="8" y="32" font-size="11">Rosa</text>');
  });

  it.each([
    ['a & b', 'a &amp; b'],
    ['<"x">', '&lt;&quot;x&quot;&gt;'],
    ['tab\tstays', 'tab\tstays'],
    ['bell\u0007 and form feed\u000c go', 'bell and form feed go'],
  ])('escapeXml(%j)', (text, escaped) => {
    expect(escapeXml(text)).toBe(escaped);
  });
});
