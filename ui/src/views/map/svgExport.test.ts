import { describe, expect, it } from 'vitest';
import { svgDocument } from './svgExport';

describe('map as SVG', () => {
  it('puts the background first and each drawing where it shows, in the given order', () => {
    const svg = svgDocument(800, 600.5, [
      { dx: -120.333, dy: 40, content: '<path d="M0 0L10 10"/>' },
      { dx: 0, dy: 0, content: '<path d="M1 1"/>' },
    ]);
    expect(svg).toBe(
      '<svg xmlns="http://www.w3.org/2000/svg" width="800" height="600.5" viewBox="0 0 800 600.5">' +
        '<rect x="0" y="0" width="800" height="600.5" fill="#e8f0f7"/>' +
        '<g transform="translate(-120.33,40)"><path d="M0 0L10 10"/></g>' +
        '<g transform="translate(0,0)"><path d="M1 1"/></g></svg>',
    );
  });
});
