// The outlines of countries and provinces under the map, read once per page:
// megabytes of GeoJSON that each visit of the map would otherwise fetch and
// parse again. A failed read is tried again at the next visit.
import { geoLabels, type GeoLabel } from './geoLabels';

export interface GeoLayers {
  land: unknown;
  regions: unknown;
  countries: GeoLabel[];
  provinces: GeoLabel[];
}

let kept: Promise<GeoLayers> | null = null;

/** The layers, read through `read` (a layer's file name to its parsed GeoJSON) on the first call only. */
export function geoLayers(read: (name: string) => Promise<unknown>): Promise<GeoLayers> {
  if (kept) return kept;
  const reading = Promise.all([read('countries.geojson'), read('admin1.geojson')]).then(([land, regions]) => ({
    land,
    regions,
    countries: geoLabels(land),
    provinces: geoLabels(regions),
  }));
  kept = reading;
  reading.catch(() => {
    if (kept === reading) kept = null;
  });
  return reading;
}

/** Forgets the layers read, for tests. */
export function forgetGeoLayers(): void {
  kept = null;
}
