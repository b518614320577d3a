// Names of countries and provinces written on the map: countries while the
// map shows a large area, provinces once zoomed in, and at each zoom only
// those big enough to carry their name.

export interface GeoLabel {
  name: string;
  /** The Dutch name, where the layer gives one (the countries). */
  name_nl?: string;
  lat: number;
  lon: number;
  /** Diagonal of the feature's bounding box, in degrees. */
  size: number;
}

interface Feature {
  properties?: { name?: unknown; name_nl?: unknown; label?: unknown } | null;
  geometry?: { coordinates?: unknown } | null;
}

// Every [lon, lat] pair of a geometry, at whatever depth of nesting.
function eachPosition(coords: unknown, visit: (lon: number, lat: number) => void): void {
  if (!Array.isArray(coords)) return;
  if (coords.length >= 2 && typeof coords[0] === 'number' && typeof coords[1] === 'number') {
    visit(coords[0], coords[1]);
    return;
  }
  for (const inner of coords) eachPosition(inner, visit);
}

function featureSize(feature: Feature): number {
  let [west, south, east, north] = [Infinity, Infinity, -Infinity, -Infinity];
  eachPosition(feature.geometry?.coordinates, (lon, lat) => {
    west = Math.min(west, lon);
    east = Math.max(east, lon);
    south = Math.min(south, lat);
    north = Math.max(north, lat);
  });
  const size = Math.hypot(east - west, north - south);
  return Number.isFinite(size) ? size : 0;
}

/** A label for every feature whose properties hold a name and a [lat, lon] label point. */
export function geoLabels(geojson: unknown): GeoLabel[] {
  const features = (geojson as { features?: unknown } | null)?.features;
  if (!Array.isArray(features)) return [];
  return (features as Feature[]).flatMap((feature) => {
    const { name, name_nl, label } = feature?.properties ?? {};
    if (typeof name !== 'string' || !Array.isArray(label)) return [];
    const [lat, lon] = label;
    if (typeof lat !== 'number' || typeof lon !== 'number') return [];
    const record: GeoLabel = { name, lat, lon, size: featureSize(feature) };
    if (typeof name_nl === 'string' && name_nl !== '') record.name_nl = name_nl;
    return [record];
  });
}

/** The name written on the map in the interface's language: Dutch where the layer has it. */
export function labelText(label: GeoLabel, lang: 'en' | 'nl'): string {
  return lang === 'nl' && label.name_nl ? label.name_nl : label.name;
}

export interface Area {
  south: number;
  west: number;
  north: number;
  east: number;
}

export interface LabelChoice {
  kind: 'country' | 'province';
  fontSize: number;
  labels: GeoLabel[];
}

/** Which names to write at zoom `z` inside `area`, and how large. */
export function labelsForView(
  countries: readonly GeoLabel[],
  provinces: readonly GeoLabel[],
  z: number,
  area: Area,
): LabelChoice {
  const country = z <= 6;
  const records = country ? countries : provinces;
  const minSize = (country ? 40 : 30) / 2 ** z;
  const fontSize = country ? Math.min(15, 8 + z) : Math.min(14, 7 + (z - 7));
  const inside = (l: GeoLabel) => l.lat >= area.south && l.lat <= area.north && l.lon >= area.west && l.lon <= area.east;
  return {
    kind: country ? 'country' : 'province',
    fontSize,
    labels: records.filter((l) => l.size >= minSize && inside(l)),
  };
}
