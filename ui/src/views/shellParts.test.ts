import { describe, expect, it } from 'vitest';
import { forget, parseRecent, remember } from './recentFiles';
import { renderMarkdown, renderInline } from './markdown';
import { backupDate, backupNotice, progressPercent, saveNotice, windowTitle } from './shellText';

// Fills placeholders the way the text table does, without translating.
const t = (key: string, params: Record<string, string | number> = {}) => key.replace(/\{(\w+)\}/g, (_, k) => String(params[k]));

describe('recent files', () => {
  const now = new Date('2024-05-01T09:30:00Z');
  it('keeps one entry per path whatever its letter case, the newest form first', () => {
    const list = remember(remember([], 'C:/Stamboom/A.ged', now), 'c:/stamboom/a.ged', now);
    expect(list).toEqual([{ path: 'c:/stamboom/a.ged', opened: '2024-05-01T09:30:00.000Z' }]);
  });
  it('forgets only entries written exactly alike', () => {
    const list = [{ path: '/a.ged', opened: '' }, { path: '/A.ged', opened: '' }];
    expect(forget(list, '/a.ged')).toEqual([{ path: '/A.ged', opened: '' }]);
  });
  it('keeps at most ten and ignores an empty path', () => {
    let list = parseRecent(null);
    for (let i = 0; i < 12; i++) list = remember(list, `/t${i}.ged`, now);
    expect(list).toHaveLength(10);
    expect(list[0].path).toBe('/t11.ged');
    expect(remember(list, '', now)).toBe(list);
  });
  it.each(['not json', '{"path":"x"}', '[1, null, {"path": 3}]'])('reads %j as an empty list', (text) => {
    expect(parseRecent(text)).toEqual([]);
  });
});

describe('renderMarkdown', () => {
  it.each([
    ['## Licenties', '<h3>Licenties</h3>'],
    ['| a | b |\n| c | d |', '<p>| a | b | | c | d |</p>'],
    ['a < b', '<p>a &lt; b</p>'],
    ['| a | b |\n|---|:-:|\n| 1 | 2 |', '<table><thead><tr><th>a</th><th>b</th></tr></thead><tbody><tr><td>1</td><td>2</td></tr></tbody></table>'],
    ['- een\n  twee\n* drie', '<ul><li>een twee</li><li>drie</li></ul>'],
    ['> citaat\n> verder', '<blockquote>citaat verder</blockquote>'],
    ['regel\nnog\n\nander', '<p>regel nog</p>\n<p>ander</p>'],
  ])('renders %j', (text, html) => {
    expect(renderMarkdown(text)).toBe(html);
  });
  it('renders inline code, bold, links and bare addresses', () => {
    expect(renderInline('`x` **y** [z](https://e.org) <a@b.org> <https://f.org>')).toBe(
      '<code>x</code> <strong>y</strong> <a href="https://e.org">z</a> <a href="mailto:a@b.org">a@b.org</a> <a href="https://f.org">https://f.org</a>',
    );
  });
});

describe('shell texts', () => {
  it.each([
    ['1.0.2', '/x/a.ged', true, 'Virelda 1.0.2 — a.ged *'],
    ['1.0.2', 'C:\\x\\a.ged', false, 'Virelda 1.0.2 — a.ged'],
    ['1.0.2', null, true, 'Virelda 1.0.2'],
  ])('title of %j %j changed %j', (version, path, changed, title) => {
    expect(windowTitle(version, path, changed)).toBe(title);
  });
  it.each([
    [{ path: '/x/a.ged', bytes: 2048, backup: null, converted: '/x/a.551.ged' }, 'Opgeslagen als GEDCOM 7 (2 kB). De GEDCOM 5.5.1-versie staat ernaast: a.551.ged'],
    [{ path: '/x/a.ged', bytes: 1536, backup: '/x/a.bak', converted: null }, 'Opgeslagen (2 kB), backup gemaakt'],
    [{ path: '/x/a.ged', bytes: 100, backup: null, converted: null }, 'Opgeslagen (0 kB)'],
  ])('save notice %#', (answer, text) => {
    expect(saveNotice(answer, t)).toBe(text);
  });
  it('names skipped photos of a backup', () => {
    expect(backupNotice({ path: '/x/a_2024_05_01.zip', bytes: 1572864, media: 3, skipped: ['p.jpg'] }, t)).toBe(
      "Back-up gemaakt: a_2024_05_01.zip (1.5 MB, 3 foto's). 1 foto's konden niet mee: ontbrekend of buiten de map.",
    );
  });
  it('dates a backup with two-digit month and day', () => {
    expect(backupDate(new Date(2024, 4, 1))).toBe('2024_05_01');
  });
  it.each([[5, 0, 0], [1, 3, 33], [7, 5, 100]])('progress %i of %i is %i%%', (done, total, pct) => {
    expect(progressPercent(done, total)).toBe(pct);
  });
});
