import { describe, expect, it } from 'vitest';
import type { LifePhaseKey, MapPoint, MissingPlace } from '../../lib/types';
import {
  MAP_PHASES,
  arrowHead,
  lifePaths,
  pieSlices,
  placeGroups,
  placeLabel,
  placeLabels,
  visibleMissing,
  visiblePoints,
  type LabelItem,
} from './mapLayout';

function point(
  xref: string,
  phase: string,
  lat: number,
  lon: number,
  place = `P${lat},${lon}`,
  name = place,
): MapPoint {
  const person = { xref, given: 'X', surname: 'Y', sex: '', birth: '', death: '', birth_year: null, death_year: null, photo: null };
  return { person, phase: phase as LifePhaseKey, place, name, date: '', lat, lon };
}

// One degree is a hundred pixels; y grows southwards as on the screen.
const project = (p: MapPoint) => ({ x: p.lon * 100, y: -p.lat * 100 });

const startVisible = Object.fromEntries(MAP_PHASES.map((p) => [p.key, p.shown]));

describe('visible points', () => {
  it('hides deaths at the start and never shows an unknown phase', () => {
    const pts = [point('@I1@', 'geboorte', 1, 1), point('@I1@', 'overleden', 2, 2), point('@I1@', 'Adult', 3, 3)];
    expect(visiblePoints(pts, startVisible).map((p) => p.phase)).toEqual(['geboorte']);
    expect(visiblePoints(pts, { ...startVisible, overleden: true }).map((p) => p.phase)).toEqual([
      'geboorte',
      'overleden',
    ]);
  });
});

describe('places not on the map', () => {
  const missing: MissingPlace[] = [
    ['Xyzzy', 3, { youth: 1, overleden: 2 }],
    ['Castile', 2, { geboorte: 2 }],
    ['Abc', 1, { overleden: 1 }],
    ['Odd', 1, {}],
  ];
  it('count the stations of the phases shown, most first', () => {
    expect(visibleMissing(missing, startVisible)).toEqual([
      ['Castile', 2],
      ['Xyzzy', 1],
    ]);
    expect(visibleMissing(missing, { ...startVisible, overleden: true })).toEqual([
      ['Xyzzy', 3],
      ['Castile', 2],
      ['Abc', 1],
    ]);
  });
  it('are none with every phase unticked', () => {
    const none = Object.fromEntries(MAP_PHASES.map((p) => [p.key, false]));
    expect(visibleMissing(missing, none)).toEqual([]);
  });
});

describe('life paths', () => {
  it('joins a person’s places in life order and skips a person with one place', () => {
    const pts = [
      point('@I1@', 'senior', 3, 0),
      point('@I2@', 'geboorte', 9, 9),
      point('@I1@', 'geboorte', 1, 0),
      point('@I1@', 'adult', 2, 0),
    ];
    const paths = lifePaths(pts, project);
    expect(paths.lines.map((line) => line.map((p) => p.phase))).toEqual([['geboorte', 'adult', 'senior']]);
    expect(paths.segments).toEqual([
      [{ x: 0, y: -100 }, { x: 0, y: -200 }],
      [{ x: 0, y: -200 }, { x: 0, y: -300 }],
    ]);
  });

  it.each([
    ['there and back: both arrowheads off-centre', [[1, 2], [2, 1]], [0.3, 0.3]],
    ['one way', [[1, 2]], [0.5]],
    ['the same step by two persons: one arrowhead', [[1, 2], [1, 2]], [0.5]],
  ])('%s', (_, steps, expected) => {
    const pts = steps.flatMap(([a, b], i) => [point(`@I${i}@`, 'youth', a, 0), point(`@I${i}@`, 'adult', b, 0)]);
    expect(lifePaths(pts, project).arrows.map((a) => a.at)).toEqual(expected);
  });

  it('draws an arrowhead as a triangle pointing along the step, none on a short step', () => {
    expect(arrowHead({ x: 0, y: 0 }, { x: 35, y: 0 }, 0.5)).toBeNull();
    expect(arrowHead({ x: 0, y: 0 }, { x: 100, y: 0 }, 0.3)).toEqual([
      { x: 35, y: 0 },
      { x: 25, y: 4 },
      { x: 25, y: -4 },
    ]);
  });
});

describe('pies', () => {
  it('starts straight up and runs clockwise, with arc points by the slice’s share', () => {
    const [a, b] = pieSlices({ x: 0, y: 0 }, 10, [
      { color: 'g', count: 1 },
      { color: 'o', count: 1 },
    ]);
    expect(a.points[0]).toEqual({ x: 0, y: 0 });
    expect(a.points).toHaveLength(1 + 25);
    expect(a.points[1].x).toBeCloseTo(0);
    expect(a.points[1].y).toBeCloseTo(-10);
    // Clockwise on the screen: the first half covers the right side.
    expect(a.points[13].x).toBeCloseTo(10);
    expect(a.points.at(-1)!.y).toBeCloseTo(10);
    expect(b.points[1]).toEqual(a.points.at(-1));
  });

  it('gives a thin slice at least two steps of arc', () => {
    const slices = pieSlices({ x: 0, y: 0 }, 10, [
      { color: 'g', count: 1 },
      { color: 'o', count: 99 },
    ]);
    expect(slices[0].points).toHaveLength(1 + 3);
  });
});

describe('places', () => {
  it('makes one circle of two life phases at one place, in life order', () => {
    const groups = placeGroups([point('@I1@', 'adult', 51.05, 3.72), point('@I2@', 'youth', 51.0504, 3.7199)]);
    expect(groups).toHaveLength(1);
    expect(groups[0].phases.map((p) => [p.phase.key, p.points.length])).toEqual([
      ['youth', 1],
      ['adult', 1],
    ]);
    expect(groups[0].radius).toBeCloseTo(5 + 2 * Math.SQRT2);
  });

  it('grows the circle with the number of points, up to a limit', () => {
    const many = Array.from({ length: 100 }, (_, i) => point(`@I${i}@`, 'youth', 1, 1));
    expect(placeGroups(many)[0].radius).toBe(19);
  });

  it.each([
    ['Sint-Michiels', 3, 'Sint-Michiels (3)'],
    ['Paris', 1, 'Paris'],
  ])('labels %s (%i points) as %s', (name, n, label) => {
    expect(placeLabel(name, n)).toBe(label);
  });

  // A later part that is a town binds the earlier ones: the point lies in
  // London, and so says its label, whatever the text's first part.
  it('labels a place by where its point lies, not by the first part of its text', () => {
    const palace = 'Buckingham, Palace, London, England';
    const groups = placeGroups([
      point('@I1@', 'geboorte', 51.507, -0.128, palace, 'London'),
      point('@I2@', 'geboorte', 51.507, -0.128, 'London, England', 'London'),
    ]);
    expect(groups.map((g) => g.label)).toEqual(['London (2)']);
  });
});

describe('place labels', () => {
  const item = (x: number, y: number, n = 1, width = 40): LabelItem => ({ x, y, r: 7, n, width });

  it('puts a lone label to the right of its circle', () => {
    expect(placeLabels([item(0, 0)], [])).toEqual([{ direction: 'right', offset: [7, 0] }]);
  });

  it('goes left when another circle sits to the right, and on top when a path runs left', () => {
    expect(placeLabels([item(0, 0), item(30, 0)], [])[0]?.direction).toBe('left');
    const path: [{ x: number; y: number }, { x: number; y: number }] = [{ x: -100, y: 0 }, { x: -14, y: 0 }];
    expect(placeLabels([item(0, 0), item(30, 0)], [path])[0]?.direction).toBe('top');
  });

  it('takes the first free spot when paths cross every free one, and none when all are taken', () => {
    const cross: [{ x: number; y: number }, { x: number; y: number }][] = [
      [{ x: -100, y: 0 }, { x: 100, y: 0 }],
      [{ x: 0, y: -100 }, { x: 0, y: 100 }],
    ];
    expect(placeLabels([item(0, 0)], cross)[0]?.direction).toBe('right');
    const ring = [item(0, 0), item(30, 0), item(-30, 0), item(0, -25), item(0, 25)];
    expect(placeLabels(ring, [])[0]).toBeNull();
  });

  it.each([
    ['the upper place is busier', 5, 1, ['right', 'left']],
    ['the lower place is busier', 1, 5, ['left', 'right']],
  ])('lets the busier place choose first: %s', (_, upper, lower, expected) => {
    // Both want the right-hand side, where their labels would overlap.
    const spots = placeLabels([item(0, 0, upper), item(0, 10, lower)], []);
    expect(spots.map((s) => s?.direction)).toEqual(expected);
  });
});
