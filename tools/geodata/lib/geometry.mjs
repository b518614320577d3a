// Geometry helpers for the map layers: rounding, label points, bounding boxes.
import polylabel from 'polylabel';
import { round } from './csv.mjs';

// Polygons of a Polygon or MultiPolygon geometry as lists of rings.
export function polygonsOf(geometry) {
  if (!geometry) return [];
  if (geometry.type === 'Polygon') return [geometry.coordinates];
  if (geometry.type === 'MultiPolygon') return geometry.coordinates;
  return [];
}

function ringArea(ring) {
  let sum = 0;
  for (let i = 0, j = ring.length - 1; i < ring.length; j = i++) {
    sum += (ring[j][0] + ring[i][0]) * (ring[j][1] - ring[i][1]);
  }
  return Math.abs(sum / 2);
}

// Rounds every position and drops positions that rounding made equal to the
// one before; rings left with fewer than four positions (three distinct
// points and the closing one) are dropped, and polygons without an outer ring.
function roundPolygons(polygons, decimals) {
  const out = [];
  for (const polygon of polygons) {
    const rings = [];
    for (const [index, ring] of polygon.entries()) {
      const points = [];
      for (const [x, y] of ring) {
        const p = [round(x, decimals), round(y, decimals)];
        const last = points[points.length - 1];
        if (!last || last[0] !== p[0] || last[1] !== p[1]) points.push(p);
      }
      if (points.length >= 4) rings.push(points);
      else if (index === 0) break;
    }
    if (rings.length > 0) out.push(rings);
  }
  return out;
}

// Planar area in square degrees of the outer rings; only used to compare.
export function area(geometry) {
  return polygonsOf(geometry).reduce((sum, polygon) => sum + ringArea(polygon[0]), 0);
}

export function roundGeometry(geometry, decimals) {
  const polygons = roundPolygons(polygonsOf(geometry), decimals);
  if (polygons.length === 0) return null;
  return polygons.length === 1
    ? { type: 'Polygon', coordinates: polygons[0] }
    : { type: 'MultiPolygon', coordinates: polygons };
}

// [lat, lon] of a point inside the feature's largest polygon, at which a map
// writes its name. Latitude comes first: that is how the program reads it.
export function labelPoint(geometry, decimals) {
  let largest = null;
  let largestArea = -1;
  for (const polygon of polygonsOf(geometry)) {
    const area = ringArea(polygon[0]);
    if (area > largestArea) {
      largest = polygon;
      largestArea = area;
    }
  }
  const [x, y] = polylabel(largest, 0.01);
  return [round(y, decimals), round(x, decimals)];
}

// [west, south, east, north] of all positions of a geometry.
export function bbox(geometry) {
  const box = [Infinity, Infinity, -Infinity, -Infinity];
  for (const polygon of polygonsOf(geometry)) {
    for (const ring of polygon) {
      for (const [x, y] of ring) {
        box[0] = Math.min(box[0], x);
        box[1] = Math.min(box[1], y);
        box[2] = Math.max(box[2], x);
        box[3] = Math.max(box[3], y);
      }
    }
  }
  return box;
}
