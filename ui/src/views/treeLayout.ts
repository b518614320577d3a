// Layouts of the tree picture: the selected person with the ancestor pyramid
// above (Kekule numbering) and the descendants below, or two persons under
// their common ancestor; and a layout written out as SVG text. Pure functions
// of the command answers, so they can be tested and recomputed cheaply.
import type { Rect, Relationship, TreeNode, TreePerson, TreeView } from '../lib/types';

export interface LayoutBox {
  x: number;
  y: number;
  p: TreePerson;
  label?: string;
}
export interface Layout {
  boxes: LayoutBox[];
  lines: { d: string }[];
  w: number;
  h: number;
  hl: Set<string>;
  /** The root with its parents: what the picture must show when it opens. */
  focus: Rect;
}

export const BOX_W = 150;
export const BOX_H = 54;
export const SLOT = 164;
export const GEN = 96;
export const MIN_ZOOM = 0.3;

/** The faces of the printed pictures. */
export const PRINTED_FONTS = 'Segoe UI, Libertinus Serif, sans-serif';

export const EMPTY_LAYOUT: Layout = { boxes: [], lines: [], w: 0, h: 0, hl: new Set(), focus: { x: 0, y: 0, w: 0, h: 0 } };

/** Where the tree view keeps which photo its boxes show: empty for the main photo, else a phase. */
export const TREE_PHOTO_KEY = 'virelda.tree.photo';

/** The photo a box shows for the choice: the person's photo of that phase when there is one, else the main photo. */
export function boxPhoto(p: TreePerson, choice: string): string | null {
  return (choice !== '' && p.phase_photos[choice]) || p.photo;
}

export function boxFill(sex: string): string {
  if (sex === 'F') return '#fbf1f5';
  if (sex === 'M') return '#eef3fa';
  return '#f7f4ee';
}

// Characters XML 1.0 cannot carry at all, not even as a reference: a name
// holding one would make the whole picture unreadable.
const NOT_XML = /[\u0000-\u0008\u000B\u000C\u000E-\u001F\uFFFE\uFFFF]/g;

/** Drops the characters XML cannot carry; what remains is left as it is. */
export function xmlCharacters(text: string): string {
  return text.replace(NOT_XML, '');
}

export function escapeXml(text: string): string {
  return xmlCharacters(text)
    .replace(/&/g, '&amp;')
    .replace(/</g, '&lt;')
    .replace(/>/g, '&gt;')
    .replace(/"/g, '&quot;');
}

/** Where a box's texts start: beside its photo, or near its left edge. */
export function boxTextX(withPhoto: boolean): number {
  return withPhoto ? 56 : 8;
}

// A character's width in ems, on the generous side for the faces the boxes
// are drawn in (the system's sans-serif on screen, Segoe UI or Libertinus
// Serif in print), so that a text judged to fit does fit.
function emWidth(c: string, bold: boolean): number {
  if (/[\u1100-\u115F\u2E80-\uA4CF\uAC00-\uD7A3\uF900-\uFAFF\uFF00-\uFF60]/u.test(c)) return 1;
  if (/[iljtfrI.,;:'!|()\s-]/u.test(c)) return 0.34;
  if (/[mwMWÆŒæœ@]/u.test(c)) return 0.95;
  if (/\p{Lu}|\d/u.test(c)) return bold ? 0.76 : 0.7;
  return bold ? 0.62 : 0.58;
}

/** The text as it fits in `width` pixels at `size`: whole, or cut with "…". */
export function fitLine(text: string, width: number, size: number, bold = false): string {
  const chars = [...text];
  const widthOf = (list: readonly string[]) => list.reduce((sum, c) => sum + emWidth(c, bold) * size, 0);
  if (widthOf(chars) <= width) return text;
  const room = width - emWidth('…', bold) * size;
  let used = 0;
  let cut = 0;
  while (cut < chars.length && used + emWidth(chars[cut], bold) * size <= room) used += emWidth(chars[cut++], bold) * size;
  return `${chars.slice(0, cut).join('').trimEnd()}…`;
}

/** The three text lines of a box: the surname in capitals, the given names with the suffix, the years; each cut to the box with "…". */
export function boxLines(p: TreePerson, withPhoto = false): [string, string, string] {
  const room = BOX_W - boxTextX(withPhoto) - 6;
  return [
    fitLine(p.surname.toLocaleUpperCase(), room, 11, true),
    fitLine(p.suffix ? `${p.given} ${p.suffix}`.trim() : p.given, room, 11),
    fitLine(p.death ? `${p.birth} – ${p.death}` : p.birth, room, 10),
  ];
}

function spouseCount(node: TreeNode): number {
  return node.families.filter((f) => f.spouse).length;
}

export function subtreeSlots(node: TreeNode): number {
  let children = 0;
  for (const f of node.families) for (const c of f.children) children += subtreeSlots(c);
  return Math.max(1 + spouseCount(node), children);
}

// Left edge of a node's own box inside its block: the person and the spouses
// together are centred in the block.
function ownX(node: TreeNode, left: number): number {
  return left + (subtreeSlots(node) * SLOT - (1 + spouseCount(node)) * SLOT) / 2;
}

export function treeLayout(tree: TreeView, up: number): Layout {
  const boxes: LayoutBox[] = [];
  const lines: { d: string }[] = [];
  const pyramid = 2 ** up * SLOT;
  const descendants = subtreeSlots(tree.descendants) * SLOT;
  const w = Math.max(pyramid, descendants, SLOT) + 40;
  const mid = w / 2;
  const y0 = up * GEN + 20;

  const placed = new Map<number, LayoutBox>();
  for (const { kekule, person } of tree.ancestors) {
    const n = Math.floor(Math.log2(kekule));
    const index = kekule - 2 ** n;
    const slotWidth = pyramid / 2 ** n;
    const box: LayoutBox = { x: mid - pyramid / 2 + (index + 0.5) * slotWidth - BOX_W / 2, y: y0 - n * GEN, p: person };
    if (kekule !== 1) box.label = String(kekule);
    placed.set(kekule, box);
    boxes.push(box);
  }
  for (const [k, box] of placed) {
    for (const parent of [placed.get(2 * k), placed.get(2 * k + 1)]) {
      if (!parent) continue;
      const m = (box.y + parent.y + BOX_H) / 2;
      lines.push({ d: `M${box.x + 75} ${box.y} V${m} H${parent.x + 75} V${parent.y + BOX_H}` });
    }
  }
  const rootBox = placed.get(1) ?? { x: mid - 75, y: y0, p: tree.root };
  if (!placed.has(1)) boxes.push(rootBox);
  const focus = boundingRect([rootBox, placed.get(2), placed.get(3)]);

  // Lays out one node whose own box stands at x on row y, and its families'
  // children starting at blockLeft.
  const placeFamilies = (node: TreeNode, x: number, y: number, blockLeft: number) => {
    let spouseIndex = 0;
    let left = blockLeft;
    for (const family of node.families) {
      let descentX = x + 75;
      if (family.spouse) {
        spouseIndex += 1;
        const sx = x + spouseIndex * SLOT;
        boxes.push({ x: sx, y, p: family.spouse, label: family.marriage ? `∞ ${family.marriage}` : '∞' });
        lines.push({ d: `M${sx - 14} ${y + 27} H${sx}` });
        descentX = sx - 7;
      }
      if (family.children.length === 0) continue;
      const centres: number[] = [];
      for (const child of family.children) {
        const cx = ownX(child, left);
        boxes.push({ x: cx, y: y + GEN, p: child.person });
        centres.push(cx + 75);
        placeFamilies(child, cx, y + GEN, left);
        left += subtreeSlots(child) * SLOT;
      }
      const e = y + 67;
      const lo = Math.min(descentX, ...centres);
      const hi = Math.max(descentX, ...centres);
      lines.push({ d: `M${descentX} ${y + BOX_H} V${e}` });
      lines.push({ d: `M${lo} ${e} H${hi}` });
      for (const c of centres) lines.push({ d: `M${c} ${e} V${y + GEN}` });
    }
  };
  const root = tree.descendants;
  let rootBlocks = 0;
  for (const f of root.families) for (const c of f.children) rootBlocks += subtreeSlots(c) * SLOT;
  placeFamilies(root, mid - 75, y0, mid - rootBlocks / 2);

  const h = Math.max(0, ...boxes.map((b) => b.y + BOX_H)) + 30;
  // The root's partners stand to its right, centred for the pyramid, so with
  // few ancestor generations and several partners they can pass the width
  // computed above; the picture grows to the right to keep them whole.
  const right = Math.max(...boxes.map((b) => b.x + BOX_W)) + 20;
  return { boxes, lines, w: Math.max(w, right), h, hl: new Set([tree.root.xref]), focus };
}

function boundingRect(boxes: (LayoutBox | undefined)[]): Rect {
  const shown = boxes.filter((b) => b !== undefined);
  const x = Math.min(...shown.map((b) => b.x));
  const y = Math.min(...shown.map((b) => b.y));
  const right = Math.max(...shown.map((b) => b.x + BOX_W));
  const bottom = Math.max(...shown.map((b) => b.y + BOX_H));
  return { x, y, w: right - x, h: bottom - y };
}

/**
 * The zoom and scroll offsets that show `focus` whole and centred in a canvas
 * of `width` × `height`: at `zoom` when it fits there, else at the largest
 * zoom that fits, but not below MIN_ZOOM. The offsets may pass the ends of
 * the picture; the canvas keeps them within.
 */
export function focusView(
  focus: Rect,
  zoom: number,
  width: number,
  height: number,
): { zoom: number; left: number; top: number } {
  const margin = 12;
  const fits = Math.min(zoom, (width - 2 * margin) / focus.w, (height - 2 * margin) / focus.h);
  const z = Math.max(MIN_ZOOM, fits);
  return {
    zoom: z,
    left: Math.max(0, (focus.x + focus.w / 2) * z - width / 2),
    top: Math.max(0, (focus.y + focus.h / 2) * z - height / 2),
  };
}

/** Labels of a relationship picture: under the common ancestor, under the last box of each line. */
export interface RelationshipLabels {
  top?: string;
  a?: string;
  b?: string;
}

const COLUMN = 210;

/**
 * The common ancestor (with the partner who shares that place) at the top,
 * and under it one column for each person's line of descent. A person who is
 * the ancestor has no column of their own.
 */
export function relationshipLayout(rel: Relationship | null, labels: RelationshipLabels = {}): Layout {
  if (!rel) return EMPTY_LAYOUT;
  const boxes: LayoutBox[] = [];
  const lines: { d: string }[] = [];
  const columns = [
    { people: rel.line_a, label: labels.a },
    { people: rel.line_b, label: labels.b },
  ].filter((c) => c.people.length > 0);
  const w = Math.max(columns.length * COLUMN + 40, rel.spouse ? 394 : 230);
  const mid = w / 2;
  const labelled = (box: LayoutBox, label: string | undefined): LayoutBox =>
    label === undefined ? box : { ...box, label };

  let start: { x: number; y: number };
  if (rel.spouse) {
    boxes.push(labelled({ x: mid - 157, y: 20, p: rel.ancestor }, labels.top));
    boxes.push({ x: mid + 7, y: 20, p: rel.spouse });
    lines.push({ d: `M${mid - 7} 47 H${mid + 7}` });
    start = { x: mid, y: 47 };
  } else {
    boxes.push(labelled({ x: mid - 75, y: 20, p: rel.ancestor }, labels.top));
    start = { x: mid, y: 74 };
  }
  const focus = boundingRect([...boxes]);

  const columnX = columns.length === 1 ? [mid - 75] : [mid - 180, mid + 30];
  columns.forEach((column, c) => {
    const centre = columnX[c] + 75;
    lines.push({ d: `M${start.x} ${start.y} V95 H${centre} V116` });
    column.people.forEach((p, i) => {
      const y = 20 + (i + 1) * GEN;
      if (i > 0) lines.push({ d: `M${centre} ${y - GEN + BOX_H} V${y}` });
      const last = i === column.people.length - 1;
      boxes.push(labelled({ x: columnX[c], y, p }, last ? column.label : undefined));
    });
  });

  const h = 20 + (Math.max(rel.line_a.length, rel.line_b.length) + 1) * GEN + 10;
  return { boxes, lines, w, h, hl: new Set([rel.a.xref, rel.b.xref]), focus };
}

/**
 * The layout as a standalone SVG document, for typesetting. `photo` gives the
 * image address of a main photo path, or nothing to leave the box without one.
 */
export function layoutSvg(
  layout: Layout,
  photo: (path: string) => string | null | undefined,
  fontFamily: string = PRINTED_FONTS,
): string {
  const out: string[] = [
    `<svg xmlns="http://www.w3.org/2000/svg" width="${layout.w}" height="${layout.h}" ` +
      `viewBox="0 0 ${layout.w} ${layout.h}" font-family="${escapeXml(fontFamily)}">`,
  ];
  for (const line of layout.lines) out.push(`<path d="${line.d}" fill="none" stroke="#b9ad98" stroke-width="1.2"/>`);
  for (const box of layout.boxes) {
    const strong = layout.hl.has(box.p.xref);
    const image = box.p.photo ? photo(box.p.photo) : null;
    const textX = boxTextX(Boolean(image));
    const [surname, given, years] = boxLines(box.p, Boolean(image)).map(escapeXml);
    out.push(
      `<g transform="translate(${box.x},${box.y})">`,
      `<rect width="${BOX_W}" height="${BOX_H}" rx="6" fill="${boxFill(box.p.sex)}" ` +
        `stroke="${strong ? '#5a4a2f' : '#b9ad98'}" stroke-width="${strong ? 2 : 1}"/>`,
    );
    if (image) {
      out.push(
        `<svg x="4" y="4" width="46" height="46" viewBox="0 0 46 46" overflow="hidden">` +
          `<image href="${escapeXml(image)}" width="46" height="46" preserveAspectRatio="xMidYMid slice"/></svg>`,
      );
    }
    out.push(
      `<text x="${textX}" y="18" font-size="11" font-weight="bold">${surname}</text>`,
      `<text x="${textX}" y="32" font-size="11">${given}</text>`,
      `<text x="${textX}" y="46" font-size="10" fill="#666">${years}</text>`,
    );
    if (box.label !== undefined) {
      out.push(
        `<text x="146" y="68" font-size="12" font-weight="600" fill="#5a4a2f" text-anchor="end">` +
          `${escapeXml(box.label)}</text>`,
      );
    }
    out.push('</g>');
  }
  out.push('</svg>');
  return out.join('');
}
