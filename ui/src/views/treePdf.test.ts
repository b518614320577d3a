import { describe, expect, it } from 'vitest';
import { pdfFileName } from './treePdf';

describe('pdfFileName', () => {
  it.each([
    ['Boom', 'VERMEER Anna', 'Boom VERMEER Anna.pdf'],
    ['Verwantschap', 'VERMEER Anna — DEWITTE Lotte', 'Verwantschap VERMEER Anna — DEWITTE Lotte.pdf'],
    ['Relationship', 'A/B:C*D?E"F<G>H|I', 'Relationship A-B-C-D-E-F-G-H-I.pdf'],
  ])('%s of %s', (kind, subject, name) => {
    expect(pdfFileName(kind, subject)).toBe(name);
  });
});
