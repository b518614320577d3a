// The cases the screen map shares with the report map (tests/fixtures, read by
// the places tests too): the two draw at different sizes, but take the same
// decisions on where paths, arrows, pie slices and labels go.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import type { LifePhaseKey, MapPoint } from '../../lib/types';
import {
  MAP_PHASES,
  arrowHead,
  lifePaths,
  pieSlices,
  placeGroups,
  placeLabels,
  segmentCrossesBox,
  type Pixel,
} from './mapLayout';

type PointRow = [string, string, string, number, number];
type Side = 'right' | 'left' | 'top' | 'bottom' | null;

interface Cases {
  projection: { west: number; north: number; scale: number; lon_factor: number };
  phases: [string, string][];
  segment_meets_box: {
    box: [number, number, number, number];
    cases: { what: string; segment: [number, number, number, number]; meets: boolean }[];
  };
  life_paths: { what: string; points: PointRow[]; lines: number[][]; arrows: [number, number, number][] }[];
  pies: { what: string; phases: string[]; slices: [string, number, number][] }[];
  label_sides: { what: string; points: PointRow[]; sides: Record<string, Side> }[];
}

const cases: Cases = JSON.parse(
  readFileSync(join(__dirname, '../../../../tests/fixtures/map_layout_cases.json'), 'utf8'),
);

function points(rows: PointRow[]): MapPoint[] {
  return rows.map(([xref, phase, place, lat, lon]) => ({
    person: { xref, given: '', surname: '', sex: '', birth: '', death: '', birth_year: null, death_year: null, photo: null },
    phase: phase as LifePhaseKey,
    place,
    // The core names a hand-made point after its text's first part.
    name: place,
    date: '',
    lat,
    lon,
  }));
}

// The report's projection stands in for the map library's.
const { west, north, scale, lon_factor } = cases.projection;
const project = (p: MapPoint): Pixel => ({ x: (p.lon - west) * lon_factor * scale, y: (north - p.lat) * scale });

// Where the arc of a slice is, in turns clockwise from straight up.
const turn = (centre: Pixel, at: Pixel) => {
  const t = (Math.atan2(at.y - centre.y, at.x - centre.x) + Math.PI / 2) / (2 * Math.PI);
  return t < -1e-9 ? t + 1 : t;
};

// About the width of an 11 px label, as the view measures it.
const labelWidth = (text: string) => text.length * 6 + 6;

describe('map cases shared with the report', () => {
  it('orders and colours the life phases alike', () => {
    expect(MAP_PHASES.map((p) => [p.key, p.color])).toEqual(cases.phases);
  });

  const [x1, y1, x2, y2] = cases.segment_meets_box.box;
  it.each(cases.segment_meets_box.cases)('segment against box: $what', ({ segment: [ax, ay, bx, by], meets }) => {
    expect(segmentCrossesBox({ x: ax, y: ay }, { x: bx, y: by }, { x1, y1, x2, y2 })).toBe(meets);
  });

  it.each(cases.life_paths)('life paths: $what', ({ points: rows, lines, arrows }) => {
    const pts = points(rows);
    const paths = lifePaths(pts, project);
    expect(paths.lines.map((line) => line.map((p) => pts.indexOf(p)))).toEqual(lines);
    // The arrows the view draws: those with a head.
    const drawn = paths.arrows.filter((a) => arrowHead(a.from, a.to, a.at) !== null);
    const expected = arrows.map(([from, to, at]) => ({ from: project(pts[from]), to: project(pts[to]), at }));
    // Listed in another order than drawn.
    const sorted = (list: typeof expected) => list.map((a) => JSON.stringify(a)).sort();
    expect(sorted(drawn)).toEqual(sorted(expected));
  });

  it.each(cases.pies)('pie: $what', ({ phases, slices }) => {
    const [place] = placeGroups(points(phases.map((phase, i) => [`@I${i}@`, phase, 'P', 50, 0])));
    expect(place.phases.map(({ phase }) => phase.key)).toEqual(slices.map(([key]) => key));
    const centre = { x: 0, y: 0 };
    const drawn = pieSlices(
      centre,
      10,
      place.phases.map(({ phase, points }) => ({ color: phase.color, count: points.length })),
    );
    drawn.forEach((slice, i) => {
      const from = turn(centre, slice.points[1]);
      const to = turn(centre, slice.points.at(-1)!);
      expect(from).toBeCloseTo(slices[i][1], 3);
      expect(to <= from ? to + 1 : to).toBeCloseTo(slices[i][2], 3);
    });
  });

  it.each(cases.label_sides)('label sides: $what', ({ points: rows, sides }) => {
    const pts = points(rows);
    const groups = placeGroups(pts);
    const items = groups.map((g) => ({ ...project(g.first), r: g.radius, n: g.points.length, width: labelWidth(g.label) }));
    const spots = placeLabels(items, lifePaths(pts, project).segments);
    const sideOf = (place: string): Side => {
      const i = groups.findIndex((g) => g.first.place === place);
      return i < 0 ? null : (spots[i]?.direction ?? null);
    };
    expect(Object.fromEntries(Object.keys(sides).map((place) => [place, sideOf(place)]))).toEqual(sides);
  });
});
