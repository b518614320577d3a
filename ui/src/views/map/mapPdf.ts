// The map view as a PDF page: what the screen shows, as one SVG. A title band
// on top, the map with its drawings, the names of countries or provinces and
// the place labels where they stand on screen, and the legend beside it. The
// view measures the screen; this module only writes.
import { PRINTED_FONTS, escapeXml } from '../treeLayout';

/** A country or province name, centred on (x, y) in map pixels. */
export interface RegionName {
  x: number;
  y: number;
  text: string;
  kind: 'country' | 'province';
  fontSize: number;
}

/** A place label's box as it stands on screen, in map pixels. */
export interface PlaceLabel {
  left: number;
  top: number;
  width: number;
  height: number;
  text: string;
}

export interface MapPdfLegend {
  title: string;
  subtitle: string;
  heading: string;
  phases: readonly { color: string; label: string }[];
  /** The heading of the places that could not be placed, and each with its number of uses. */
  missingHeading: string;
  missing: readonly (readonly [string, number])[];
}

export interface MapPdfPicture {
  /** The map's drawings: SVG elements in map pixels. */
  drawings: string;
  width: number;
  height: number;
  regionNames: readonly RegionName[];
  placeLabels: readonly PlaceLabel[];
  legend: MapPdfLegend;
}

export const TITLE_HEIGHT = 44;
export const LEGEND_WIDTH = 200;
/** The longest name in the legend, in characters; a longer one is cut with an ellipsis. */
export const LEGEND_CHARS = 32;
/** As many rows of unplaced places as the screen lists. */
export const MISSING_ROWS = 15;

// Place labels are 11 pixels high on screen.
const LABEL_SIZE = 11;
// Where a line of text sits in its box: the baseline about a third of the
// size below the middle.
const BASELINE = 0.35;

const n = (value: number) => String(Math.round(value * 10) / 10);

/** The text whole when it fits in `limit` characters, else cut to fit with an ellipsis. */
export function cutWithEllipsis(text: string, limit: number): string {
  const chars = Array.from(text);
  return chars.length <= limit ? text : `${chars.slice(0, limit - 1).join('')}…`;
}

function regionName(name: RegionName): string {
  const style =
    name.kind === 'country'
      ? 'fill="#6b5d45" font-weight="600" letter-spacing="1"'
      : 'fill="#8a7d68" font-style="italic"';
  // Countries are written in capitals on screen, through the style sheet.
  const text = name.kind === 'country' ? name.text.toLocaleUpperCase() : name.text;
  return (
    `<text x="${n(name.x)}" y="${n(name.y + name.fontSize * BASELINE)}" font-size="${n(name.fontSize)}" ` +
    `text-anchor="middle" ${style} stroke="#fff" stroke-width="2.5" stroke-linejoin="round" paint-order="stroke">` +
    `${escapeXml(text)}</text>`
  );
}

function placeLabel(label: PlaceLabel): string {
  return (
    `<rect x="${n(label.left)}" y="${n(label.top)}" width="${n(label.width)}" height="${n(label.height)}" ` +
    `fill="#fff" fill-opacity="0.8"/>` +
    `<text x="${n(label.left + 3)}" y="${n(label.top + label.height / 2 + LABEL_SIZE * BASELINE)}" ` +
    `font-size="${LABEL_SIZE}" fill="#333">${escapeXml(label.text)}</text>`
  );
}

function legend(legend: MapPdfLegend, x: number, top: number): string {
  const parts: string[] = [];
  const text = (y: number, attributes: string, content: string, indent = 0) =>
    parts.push(`<text x="${n(x + indent)}" y="${n(y)}" ${attributes}>${escapeXml(content)}</text>`);
  let y = top + 16;
  text(y, 'font-size="13" font-weight="600" fill="#222"', legend.heading);
  for (const phase of legend.phases) {
    y += 18;
    parts.push(
      `<circle cx="${n(x + 5)}" cy="${n(y - 4)}" r="5" fill="${phase.color}" stroke="#fff" stroke-width="1"/>`,
    );
    text(y, 'font-size="11" fill="#333"', cutWithEllipsis(phase.label, LEGEND_CHARS), 16);
  }
  if (legend.missing.length > 0) {
    y += 26;
    text(y, 'font-size="12" font-weight="600" fill="#8a5a1e"', legend.missingHeading);
    for (const [place, count] of legend.missing.slice(0, MISSING_ROWS)) {
      y += 15;
      text(y, 'font-size="10" fill="#555"', `${cutWithEllipsis(place, LEGEND_CHARS)} × ${count}`);
    }
  }
  return parts.join('');
}

/** The page as SVG text with its size in pixels: the map below the title, the legend to its right. */
export function mapPdfSvg(picture: MapPdfPicture): { svg: string; width: number; height: number } {
  const { width, height, legend: key } = picture;
  const pageWidth = width + LEGEND_WIDTH;
  const pageHeight = height + TITLE_HEIGHT;
  const map =
    `<defs><clipPath id="map"><rect x="0" y="0" width="${width}" height="${height}"/></clipPath></defs>` +
    `<g transform="translate(0 ${TITLE_HEIGHT})"><g clip-path="url(#map)">` +
    `<rect x="0" y="0" width="${width}" height="${height}" fill="#e8f0f7"/>${picture.drawings}` +
    picture.regionNames.map(regionName).join('') +
    picture.placeLabels.map(placeLabel).join('') +
    `</g><rect x="0" y="0" width="${width}" height="${height}" fill="none" stroke="#9a8f7a" stroke-width="1"/></g>`;
  const title =
    `<text x="0" y="18" font-size="16" font-weight="600" fill="#222">${escapeXml(key.title)}</text>` +
    `<text x="0" y="35" font-size="11" fill="#666">${escapeXml(key.subtitle)}</text>`;
  const svg =
    `<svg xmlns="http://www.w3.org/2000/svg" width="${pageWidth}" height="${pageHeight}" ` +
    `viewBox="0 0 ${pageWidth} ${pageHeight}" font-family="${PRINTED_FONTS}">` +
    `${title}${map}${legend(key, width + 16, TITLE_HEIGHT)}</svg>`;
  return { svg, width: pageWidth, height: pageHeight };
}
