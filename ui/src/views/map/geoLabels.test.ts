import { describe, expect, it } from 'vitest';
import { geoLabels, labelText, labelsForView, type GeoLabel } from './geoLabels';

const square = (west: number, south: number, east: number, north: number) => [
  [
    [west, south],
    [east, south],
    [east, north],
    [west, north],
    [west, south],
  ],
];

describe('label records', () => {
  it('takes the name, the [lat, lon] label point and the diagonal of the bounding box', () => {
    const geojson = {
      features: [
        { properties: { name: 'BELGIUM', label: [50.6, 4.6] }, geometry: { type: 'Polygon', coordinates: square(2, 49, 6, 52) } },
        {
          properties: { name: 'Zeeland', label: [51.5, 3.8] },
          geometry: { type: 'MultiPolygon', coordinates: [square(3, 51, 4, 51.5), square(3.5, 51.5, 4.5, 52)] },
        },
        { properties: { name: 'Leeg', label: [1, 2] }, geometry: null },
        { properties: { name: 'Geen punt' }, geometry: { type: 'Polygon', coordinates: square(0, 0, 1, 1) } },
        { properties: { label: [1, 2] }, geometry: { type: 'Polygon', coordinates: square(0, 0, 1, 1) } },
      ],
    };
    expect(geoLabels(geojson)).toEqual([
      { name: 'BELGIUM', lat: 50.6, lon: 4.6, size: 5 },
      { name: 'Zeeland', lat: 51.5, lon: 3.8, size: Math.hypot(1.5, 1) },
      { name: 'Leeg', lat: 1, lon: 2, size: 0 },
    ]);
  });

  it('keeps the Dutch name of a country and writes it in Dutch', () => {
    const [netherlands, zeeland] = geoLabels({
      features: [
        {
          properties: { name: 'Netherlands', name_nl: 'Nederland', label: [52.2, 5.5] },
          geometry: { type: 'Polygon', coordinates: square(3, 50, 7, 54) },
        },
        { properties: { name: 'Zeeland', name_nl: '', label: [51.5, 3.8] }, geometry: null },
      ],
    });
    expect([labelText(netherlands, 'nl'), labelText(netherlands, 'en')]).toEqual(['Nederland', 'Netherlands']);
    expect(labelText(zeeland, 'nl')).toBe('Zeeland');
  });

  it('reads nothing from a document without features', () => {
    expect(geoLabels(null)).toEqual([]);
    expect(geoLabels({ type: 'FeatureCollection' })).toEqual([]);
  });
});

describe('labels for the view', () => {
  const countries: GeoLabel[] = [
    { name: 'BELGIUM', lat: 50.6, lon: 4.6, size: 5 },
    { name: 'SMALL', lat: 50, lon: 4, size: 0.5 },
    { name: 'FAR', lat: -30, lon: 140, size: 50 },
  ];
  const provinces: GeoLabel[] = [
    { name: 'Oost-Vlaanderen', lat: 51, lon: 3.8, size: 1.2 },
    { name: 'Tiny', lat: 51, lon: 3.7, size: 0.1 },
  ];
  const area = { south: 45, west: -5, north: 56, east: 12 };

  it.each([
    [2, 'country', 10, []],
    [4, 'country', 12, ['BELGIUM']],
    [6, 'country', 14, ['BELGIUM']],
    [7, 'province', 7, ['Oost-Vlaanderen']],
    [9, 'province', 9, ['Oost-Vlaanderen', 'Tiny']],
    [13, 'province', 13, ['Oost-Vlaanderen', 'Tiny']],
  ])('zoom %i shows %s names in %i px', (z, kind, fontSize, names) => {
    const choice = labelsForView(countries, provinces, z, area);
    expect([choice.kind, choice.fontSize, choice.labels.map((l) => l.name)]).toEqual([kind, fontSize, names]);
  });
});
