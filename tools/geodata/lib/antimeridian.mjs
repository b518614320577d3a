// Cuts polygons that cross the 180th meridian. world-atlas stores such a
// country (Russia, Fiji, Antarctica) as one ring that jumps from +180 to
// -180, which a flat map would draw as a band across the whole world.

function crossesAntimeridian(ring) {
  for (let i = 1; i < ring.length; i++) {
    if (Math.abs(ring[i][0] - ring[i - 1][0]) > 180) return true;
  }
  return false;
}

// The ring with longitudes made continuous (they may leave [-180, 180]). A
// ring around a pole ends 360 degrees from where it started; it is closed
// along the pole.
function unwrap(ring) {
  const out = [[ring[0][0], ring[0][1]]];
  for (let i = 1; i < ring.length; i++) {
    const prev = out[out.length - 1][0];
    let x = ring[i][0];
    while (x - prev > 180) x -= 360;
    while (prev - x > 180) x += 360;
    out.push([x, ring[i][1]]);
  }
  const first = out[0];
  const last = out[out.length - 1];
  if (Math.abs(last[0] - first[0]) > 180) {
    const meanLat = out.reduce((s, p) => s + p[1], 0) / out.length;
    const pole = meanLat < 0 ? -90 : 90;
    // Along the pole in steps, so no edge spans half the world.
    const step = Math.sign(first[0] - last[0]) * 10;
    out.push([last[0], pole]);
    for (let x = last[0] + step; Math.abs(first[0] - x) > 10; x += step) out.push([x, pole]);
    out.push([first[0], pole], [first[0], first[1]]);
  }
  return out;
}

// Sutherland-Hodgman against one vertical edge: keeps the side where
// inside(x) holds.
function clipAt(ring, edge, inside) {
  const out = [];
  for (let i = 0; i < ring.length; i++) {
    const a = ring[i];
    const b = ring[(i + 1) % ring.length];
    const aIn = inside(a[0]);
    const bIn = inside(b[0]);
    if (aIn) out.push(a);
    if (aIn !== bIn) {
      const t = (edge - a[0]) / (b[0] - a[0]);
      out.push([edge, a[1] + t * (b[1] - a[1])]);
    }
  }
  return out;
}

function clipToWorld(ring, shift) {
  const open = ring.slice(0, -1).map(([x, y]) => [x + shift, y]);
  let clipped = clipAt(open, -180, (x) => x >= -180);
  if (clipped.length > 0) clipped = clipAt(clipped, 180, (x) => x <= 180);
  if (clipped.length < 3) return null;
  return [...clipped, clipped[0]];
}

// A ring that only runs around a pole: spherical data closes Antarctica
// with one; on a flat map the coast ring closed along the pole replaces it.
function isPoleCap(ring) {
  return ring.every(([, y]) => Math.abs(y) >= 89.9);
}

function splitPolygon(polygon) {
  if (!polygon.some(crossesAntimeridian)) return [polygon];
  const rings = polygon.filter((r) => !isPoleCap(r)).map(unwrap);
  if (rings.length === 0) return [];
  const out = [];
  for (const shift of [-360, 0, 360]) {
    const outer = clipToWorld(rings[0], shift);
    if (outer === null) continue;
    const holes = rings
      .slice(1)
      .map((r) => clipToWorld(r, shift))
      .filter((r) => r !== null);
    out.push([outer, ...holes]);
  }
  return out;
}

export function splitAtAntimeridian(geometry) {
  if (!geometry) return geometry;
  const polygons = geometry.type === 'Polygon' ? [geometry.coordinates] : geometry.coordinates;
  if (geometry.type !== 'Polygon' && geometry.type !== 'MultiPolygon') return geometry;
  const split = polygons.flatMap(splitPolygon);
  return split.length === 1
    ? { type: 'Polygon', coordinates: split[0] }
    : { type: 'MultiPolygon', coordinates: split };
}
