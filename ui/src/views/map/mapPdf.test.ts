import { describe, expect, it } from 'vitest';
import { LEGEND_WIDTH, MISSING_ROWS, TITLE_HEIGHT, cutWithEllipsis, mapPdfSvg, type MapPdfPicture } from './mapPdf';

const picture = (over: Partial<MapPdfPicture> = {}): MapPdfPicture => ({
  drawings: '<path d="M0 0L10 10"/>',
  width: 600,
  height: 400,
  regionNames: [],
  placeLabels: [],
  legend: {
    title: 'VERMEER Anna',
    subtitle: 'Gezin · 4 personen · 9 punten',
    heading: 'Legende',
    phases: [
      { color: '#2a7de1', label: 'Geboorte' },
      { color: '#555555', label: 'Overleden' },
    ],
    missingHeading: 'Niet op de kaart',
    missing: [],
  },
  ...over,
});

// The texts of the page in order, entities left as written.
const texts = (svg: string) => [...svg.matchAll(/<text [^>]*>([^<]*)<\/text>/g)].map((m) => m[1]);

describe('mapPdfSvg', () => {
  it('puts the title above the map and the legend beside it', () => {
    const { svg, width, height } = mapPdfSvg(picture());
    expect([width, height]).toEqual([600 + LEGEND_WIDTH, 400 + TITLE_HEIGHT]);
    expect(svg).toMatch(/^<svg xmlns="http:\/\/www.w3.org\/2000\/svg" width="800" height="444" viewBox="0 0 800 444"/);
    expect(texts(svg)).toEqual(['VERMEER Anna', 'Gezin · 4 personen · 9 punten', 'Legende', 'Geboorte', 'Overleden']);
    // The drawings lie inside the map's clip, moved below the title.
    expect(svg).toContain(
      `<g transform="translate(0 ${TITLE_HEIGHT})"><g clip-path="url(#map)"><rect x="0" y="0" width="600" height="400" fill="#e8f0f7"/><path d="M0 0L10 10"/>`,
    );
    expect(svg).toContain('<circle cx="621" cy="74" r="5" fill="#2a7de1"');
  });

  it('writes the region names and the place labels where they stand on screen', () => {
    const { svg } = mapPdfSvg(
      picture({
        regionNames: [
          { x: 100, y: 50, text: 'Nederland', kind: 'country', fontSize: 12 },
          { x: 300.04, y: 200, text: 'Noord & <Holland>', kind: 'province', fontSize: 10 },
        ],
        placeLabels: [{ left: 40, top: 60, width: 52.26, height: 15, text: 'Epe' }],
      }),
    );
    expect(svg).toContain('<text x="100" y="54.2" font-size="12" text-anchor="middle" fill="#6b5d45"');
    expect(texts(svg)).toContain('NEDERLAND');
    expect(svg).toContain('<text x="300" y="203.5" font-size="10" text-anchor="middle" fill="#8a7d68" font-style="italic"');
    expect(texts(svg)).toContain('Noord &amp; &lt;Holland&gt;');
    expect(svg).toContain(
      '<rect x="40" y="60" width="52.3" height="15" fill="#fff" fill-opacity="0.8"/><text x="43" y="71.4" font-size="11" fill="#333">Epe</text>',
    );
  });

  it('lists the places not on the map, as many as the screen, long names cut with an ellipsis', () => {
    const missing: [string, number][] = [['17 Bruton St.,London,W1,England,United Kingdom', 2], ['Epe', 1]];
    for (let i = 0; i < 20; i += 1) missing.push([`Plaats ${i}`, 1]);
    const shown = texts(mapPdfSvg(picture({ legend: { ...picture().legend, missing } })).svg);
    const from = shown.indexOf('Niet op de kaart');
    expect(from).toBeGreaterThan(0);
    expect(shown.slice(from + 1)).toHaveLength(MISSING_ROWS);
    expect(shown[from + 1]).toBe('17 Bruton St.,London,W1,England… × 2');
    expect(shown[from + 2]).toBe('Epe × 1');
  });

  it('leaves the heading of missing places out when every place is on the map', () => {
    expect(texts(mapPdfSvg(picture()).svg)).not.toContain('Niet op de kaart');
  });
});

describe('cutWithEllipsis', () => {
  it.each([
    ['Epe', 5, 'Epe'],
    ['Apeldoorn', 9, 'Apeldoorn'],
    ['Apeldoorn', 8, 'Apeldoo…'],
    ['Ééééé', 3, 'Éé…'],
  ])('%s in %i characters', (text, limit, cut) => {
    expect(cutWithEllipsis(text, limit)).toBe(cut);
  });
});
