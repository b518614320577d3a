import { describe, expect, it } from 'vitest';
import type { LifePhaseKey, MapPoint } from '../../lib/types';
import { placeGroups } from './mapLayout';
import { popupHtml, type PopupText } from './mapPopup';

function point(i: number, phase: LifePhaseKey, surname = `S${i}`, place = 'Gent', name = place): MapPoint {
  const person = { xref: `@I${i}@`, given: 'An', surname, sex: 'F', birth: '1900', death: '1970', birth_year: 1900, death_year: 1970, photo: null };
  return { person, phase, place, name, date: '', lat: 51, lon: 3.7 };
}

const text: PopupText = {
  translate: (key, values) => key.replace('{n}', String(values?.n ?? '')),
  displayName: (p) => `${p.surname} ${p.given}`,
  lifeYears: (p) => `${p.birth}–${p.death}`,
};

const links = (html: string) => [...html.matchAll(/<a href="#" data-xref="([^"]*)">/g)].map((m) => m[1]);

describe('place popup', () => {
  it('lists twenty persons of a phase and counts the rest', () => {
    const group = placeGroups(Array.from({ length: 25 }, (_, i) => point(i, 'youth')))[0];
    const html = popupHtml(group, text);
    expect(links(html)).toHaveLength(20);
    expect(html).toContain('Jeugd · 25');
    expect(html).toMatch(/<br>… en 5 anderen$/);
  });

  it('shows the phases in life order, each with its own persons', () => {
    const group = placeGroups([point(1, 'adult'), point(2, 'geboorte'), point(3, 'adult')])[0];
    const html = popupHtml(group, text);
    expect(html.indexOf('Geboorte · 1')).toBeLessThan(html.indexOf('Volwassen · 2'));
    expect(links(html)).toEqual(['@I2@', '@I1@', '@I3@']);
    expect(html).not.toContain('anderen');
  });

  it('is titled by the place the point lies at, with every text that put persons there', () => {
    const palace = 'Buckingham, Palace, London, England';
    const group = placeGroups([
      point(1, 'geboorte', 'S1', palace, 'London'),
      point(2, 'geboorte', 'S2', 'London'),
      point(3, 'adult', 'S3', palace, 'London'),
      point(4, 'senior', 'S4', 'St. James Palace, London, England', 'London'),
    ])[0];
    const html = popupHtml(group, text);
    expect(html.startsWith(`<b>London</b><br><i style="color:#666">${palace}</i><br>`)).toBe(true);
    expect(html).not.toContain('<b>Buckingham');
    expect(html.split(palace)).toHaveLength(2);
    expect(html).toContain('St. James Palace, London, England');
    expect(html).not.toContain('<i style="color:#666">London</i>');
  });

  it('names the five most used texts of a place and counts the rest', () => {
    const texts = ['A, London', 'B, London', 'C, London', 'D, London', 'E, London', 'F, London', 'G, London'];
    const points = texts.map((place, i) => point(i, 'adult', `S${i}`, place, 'London'));
    points.push(point(9, 'adult', 'S9', 'G, London', 'London'));
    const html = popupHtml(placeGroups(points)[0], text);
    const shown = [...html.matchAll(/<i style="color:#666">([^<]*)<\/i>/g)].map((m) => m[1]);
    expect(shown).toEqual(['G, London', 'A, London', 'B, London', 'C, London', 'D, London', '… en 2 andere plaatsnamen']);
  });

  it('writes place texts and names as text, never as markup', () => {
    const group = placeGroups([point(1, 'youth', '<img src=x onerror=alert(1)>', 'Gent <b>"oud"</b>')])[0];
    const html = popupHtml(group, text);
    expect(html).not.toContain('<img');
    expect(html).toContain('<b>Gent &lt;b&gt;&quot;oud&quot;&lt;/b&gt;</b>');
    expect(html).toContain('&lt;img src=x onerror=alert(1)&gt; An');
  });
});
