// The map view's drawing worked out in screen pixels at the current zoom:
// which points show, the life paths with their arrowheads, one circle per
// place (a pie when life phases meet there) and where each place label goes
// so that labels neither collide nor cover circles or paths. Nothing here
// knows the map library; the view projects and unprojects.
import type { LifePhaseKey, MapPoint, MissingPlace } from '../../lib/types';

export interface Pixel {
  x: number;
  y: number;
}

export interface PhaseDef {
  key: LifePhaseKey;
  label: string;
  color: string;
  shown: boolean;
}

/** The life phases in life order: the legend, the pie slices and the path order. */
export const MAP_PHASES: readonly PhaseDef[] = [
  { key: 'geboorte', label: 'Geboorte', color: '#2a7de1', shown: true },
  { key: 'youth', label: 'Jeugd', color: '#3fa34d', shown: true },
  { key: 'adult', label: 'Volwassen', color: '#e2a100', shown: true },
  { key: 'senior', label: 'Senior', color: '#d2521e', shown: true },
  { key: 'overleden', label: 'Overleden', color: '#555555', shown: false },
];

const PHASE_RANK = new Map<string, number>(MAP_PHASES.map((p, i) => [p.key, i]));

/** The points of the visible phases; a phase the view does not know never shows. */
export function visiblePoints(points: readonly MapPoint[], visible: Readonly<Record<string, boolean>>): MapPoint[] {
  return points.filter((p) => PHASE_RANK.has(p.phase) && visible[p.phase] === true);
}

/**
 * The places without a point, counted over the visible phases only: those
 * with stations in them, the most first (equal counts in the order of the text).
 */
export function visibleMissing(
  missing: readonly MissingPlace[],
  visible: Readonly<Record<string, boolean>>,
): [string, number][] {
  const counted = missing.map(([place, , phases]): [string, number] => [
    place,
    MAP_PHASES.reduce((sum, phase) => sum + (visible[phase.key] === true ? (phases[phase.key] ?? 0) : 0), 0),
  ]);
  return counted
    .filter(([, count]) => count > 0)
    .sort(([a, m], [b, n]) => n - m || (a < b ? -1 : a > b ? 1 : 0));
}

const coord = (n: number) => n.toFixed(3);

// Groups in order of first appearance.
function groupBy<T>(items: readonly T[], key: (item: T) => string): T[][] {
  const groups = new Map<string, T[]>();
  for (const item of items) {
    const k = key(item);
    const group = groups.get(k);
    if (group) group.push(item);
    else groups.set(k, [item]);
  }
  return [...groups.values()];
}

export interface Arrow {
  from: Pixel;
  to: Pixel;
  /** Where along the edge the arrowhead sits. */
  at: number;
}

export interface LifePaths {
  /** Per person with more than one point: the points in life order. */
  lines: MapPoint[][];
  /** Every step of every path, for keeping labels off the paths. */
  segments: [Pixel, Pixel][];
  arrows: Arrow[];
}

/**
 * Each person's places in life order, joined. A step walked by several
 * persons gets one arrowhead; a step that is also walked backwards gets its
 * arrowheads off-centre so the two do not cover each other.
 */
export function lifePaths(points: readonly MapPoint[], project: (p: MapPoint) => Pixel): LifePaths {
  const lines: MapPoint[][] = [];
  const segments: [Pixel, Pixel][] = [];
  const edges = new Map<string, [Pixel, Pixel]>();
  for (const person of groupBy(points, (p) => p.person.xref)) {
    if (person.length < 2) continue;
    // Array sort is stable: equal phases keep their order.
    const line = [...person].sort((a, b) => PHASE_RANK.get(a.phase)! - PHASE_RANK.get(b.phase)!);
    lines.push(line);
    for (let i = 1; i < line.length; i++) {
      const [a, b] = [line[i - 1], line[i]];
      const seg: [Pixel, Pixel] = [project(a), project(b)];
      segments.push(seg);
      edges.set(`${coord(a.lat)},${coord(a.lon)}>${coord(b.lat)},${coord(b.lon)}`, seg);
    }
  }
  const arrows = [...edges].map(([key, [from, to]]) => {
    const [start, end] = key.split('>');
    const reverse = `${end}>${start}`;
    return { from, to, at: reverse !== key && edges.has(reverse) ? 0.3 : 0.5 };
  });
  return { lines, segments, arrows };
}

/** The triangle of an arrowhead at fraction `at` from `from` to `to`; none on a step under 36 pixels. */
export function arrowHead(from: Pixel, to: Pixel, at: number): Pixel[] | null {
  const dx = to.x - from.x;
  const dy = to.y - from.y;
  const length = Math.hypot(dx, dy);
  if (length < 36) return null;
  const u = { x: dx / length, y: dy / length };
  const m = { x: from.x + at * dx, y: from.y + at * dy };
  const side = { x: -u.y * 4, y: u.x * 4 };
  return [
    { x: m.x + 5 * u.x, y: m.y + 5 * u.y },
    { x: m.x - 5 * u.x + side.x, y: m.y - 5 * u.y + side.y },
    { x: m.x - 5 * u.x - side.x, y: m.y - 5 * u.y - side.y },
  ];
}

export interface Slice {
  color: string;
  count: number;
}

/** Pie slices from straight up, clockwise on the screen, each a polygon of the centre and its arc. */
export function pieSlices(centre: Pixel, r: number, slices: readonly Slice[]): { color: string; points: Pixel[] }[] {
  const total = slices.reduce((sum, s) => sum + s.count, 0);
  if (total <= 0) return [];
  let start = -Math.PI / 2;
  return slices.map(({ color, count }) => {
    const span = (2 * Math.PI * count) / total;
    const steps = Math.max(2, Math.ceil((48 * span) / (2 * Math.PI)));
    const points = [centre];
    for (let i = 0; i <= steps; i++) {
      const angle = start + (span * i) / steps;
      points.push({ x: centre.x + r * Math.cos(angle), y: centre.y + r * Math.sin(angle) });
    }
    start += span;
    return { color, points };
  });
}

export interface PlaceGroup {
  /** The first point at this place: its position and name stand for the place. */
  first: MapPoint;
  points: MapPoint[];
  /** The phases present here, in life order, with their points. */
  phases: { phase: PhaseDef; points: MapPoint[] }[];
  radius: number;
  label: string;
}

/** The name of the place a point lies at, with the count when above one. */
export function placeLabel(name: string, n: number): string {
  return n > 1 ? `${name} (${n})` : name;
}

/** One group per position (three decimals), in order of first appearance. */
export function placeGroups(points: readonly MapPoint[]): PlaceGroup[] {
  return groupBy(points, (p) => `${coord(p.lat)}|${coord(p.lon)}`).map((group) => ({
    first: group[0],
    points: group,
    phases: MAP_PHASES.map((phase) => ({ phase, points: group.filter((p) => p.phase === phase.key) })).filter(
      (entry) => entry.points.length > 0,
    ),
    radius: 5 + Math.min(14, 2 * Math.sqrt(group.length)),
    label: placeLabel(group[0].name, group.length),
  }));
}

export interface Box {
  x1: number;
  y1: number;
  x2: number;
  y2: number;
}

export function boxesOverlap(a: Box, b: Box): boolean {
  return a.x1 < b.x2 && b.x1 < a.x2 && a.y1 < b.y2 && b.y1 < a.y2;
}

/** Whether the segment from a to b touches the box (Liang–Barsky clipping). */
export function segmentCrossesBox(a: Pixel, b: Pixel, box: Box): boolean {
  const dx = b.x - a.x;
  const dy = b.y - a.y;
  let t0 = 0;
  let t1 = 1;
  const edges: [number, number][] = [
    [-dx, a.x - box.x1],
    [dx, box.x2 - a.x],
    [-dy, a.y - box.y1],
    [dy, box.y2 - a.y],
  ];
  for (const [p, q] of edges) {
    if (p === 0) {
      if (q < 0) return false;
      continue;
    }
    const t = q / p;
    if (p < 0) t0 = Math.max(t0, t);
    else t1 = Math.min(t1, t);
    if (t0 > t1) return false;
  }
  return true;
}

export type Direction = 'right' | 'left' | 'top' | 'bottom';

export interface LabelItem extends Pixel {
  r: number;
  n: number;
  /** Text width in pixels, padding included. */
  width: number;
}

export interface LabelSpot {
  direction: Direction;
  offset: [number, number];
}

const LABEL_H = 15;

function candidates({ x, y, r, width: w }: LabelItem): (LabelSpot & { box: Box })[] {
  const g = r + 6;
  const h = LABEL_H / 2;
  return [
    { direction: 'right', offset: [r, 0], box: { x1: x + g, x2: x + g + w, y1: y - h, y2: y + h } },
    { direction: 'left', offset: [-r, 0], box: { x1: x - g - w, x2: x - g, y1: y - h, y2: y + h } },
    { direction: 'top', offset: [0, -r], box: { x1: x - w / 2, x2: x + w / 2, y1: y - g - LABEL_H, y2: y - g } },
    { direction: 'bottom', offset: [0, r], box: { x1: x - w / 2, x2: x + w / 2, y1: y + g, y2: y + g + LABEL_H } },
  ];
}

/**
 * A spot for each place label, in the items' order, or null where every spot
 * is taken (that label then shows only on hover). Busier places choose first.
 */
export function placeLabels(items: readonly LabelItem[], segments: readonly [Pixel, Pixel][]): (LabelSpot | null)[] {
  const circles: Box[] = items.map(({ x, y, r }) => ({ x1: x - r, y1: y - r, x2: x + r, y2: y + r }));
  const placed: Box[] = [];
  const spots: (LabelSpot | null)[] = items.map(() => null);
  const order = items.map((_, i) => i).sort((a, b) => items[b].n - items[a].n);
  for (const i of order) {
    const free = candidates(items[i]).filter(
      ({ box }) =>
        !placed.some((other) => boxesOverlap(box, other)) &&
        !circles.some((circle, j) => j !== i && boxesOverlap(box, circle)),
    );
    const chosen = free.find(({ box }) => !segments.some(([a, b]) => segmentCrossesBox(a, b, box))) ?? free[0];
    if (!chosen) continue;
    placed.push(chosen.box);
    spots[i] = { direction: chosen.direction, offset: chosen.offset };
  }
  return spots;
}
