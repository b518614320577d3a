// Every Dutch text the page passes to the translation by name must have its
// English row, or an English-speaking user sees Dutch. The scan reads the
// sources as text, so a key added to a view without a row fails here.
import { readFileSync, readdirSync, statSync } from 'node:fs';
import { join, relative } from 'node:path';
import { describe, expect, it } from 'vitest';
import { UI_TEXTS } from './i18n.svelte';

const SRC = join(__dirname, '..');
// The language drop-down names each language in its own tongue.
const UNTRANSLATED = new Set(['English', 'Nederlands']);

function sourceFiles(dir: string): string[] {
  return readdirSync(dir).flatMap((name) => {
    const path = join(dir, name);
    if (statSync(path).isDirectory()) return name === 'texts' ? [] : sourceFiles(path);
    return /\.(svelte|ts)$/.test(name) && !name.endsWith('.test.ts') ? [path] : [];
  });
}

// A JS string literal in single or double quotes, with its escapes undone.
const LITERAL = String.raw`'(?:[^'\\\n]|\\.)*'|"(?:[^"\\\n]|\\.)*"`;
// translate('…'), t('…'), ui.notify('…'), the `label: '…'` of the tables
// that views translate row by row, and both texts of plural(n, '…', '…').
const CALLS = [
  new RegExp(String.raw`\b(?:translate|t|notify)\(\s*(${LITERAL})`, 'g'),
  new RegExp(String.raw`\blabel:\s*(${LITERAL})`, 'g'),
  new RegExp(String.raw`\bplural\([^,()]+,\s*(${LITERAL}),\s*(${LITERAL})`, 'g'),
];

function unquote(literal: string): string {
  return literal.slice(1, -1).replace(/\\(.)/g, '$1');
}

export function textKeys(source: string): string[] {
  const keys: string[] = [];
  for (const pattern of CALLS)
    for (const m of source.matchAll(pattern)) for (const lit of m.slice(1)) if (lit) keys.push(unquote(lit));
  return keys;
}

describe('interface text keys', () => {
  it('finds the keys of each kind of call', () => {
    const source = `t('Boom'); translate("Foto's"); ui.notify('Persoon verwijderd');
      plural(n, '{n} persoon', '{n} personen'); t(label); format('niet dit')
      { value: 'ABT', label: 'ongeveer' }`;
    expect(textKeys(source)).toEqual(['Boom', "Foto's", 'Persoon verwijderd', 'ongeveer', '{n} persoon', '{n} personen']);
  });

  it('keeps no row for a text the core words itself', () => {
    // The catalog's Dutch texts: the first literal of each row of src/base/texts.cpp.
    const catalog = readFileSync(join(SRC, '../../src/base/texts.cpp'), 'utf8');
    const rows = catalog.slice(catalog.indexOf('kRows[] = {'), catalog.indexOf('\n};\n', catalog.indexOf('kRows[] = {')));
    const coreTexts = new Set([...rows.matchAll(/^\s*\{("(?:[^"\\\n]|\\.)*")/gm)].map((m) => JSON.parse(m[1]) as string));
    expect(coreTexts.size).toBeGreaterThan(100);
    // A text the page names anywhere counts as its own: many are looked up from
    // tables of their own (event labels, media kinds).
    const literal = new RegExp(LITERAL, 'g');
    const used = new Set(
      sourceFiles(SRC).flatMap((file) => [...readFileSync(file, 'utf8').matchAll(literal)].map((m) => unquote(m[0]))),
    );
    const copied = [...UI_TEXTS.keys()].filter((key) => coreTexts.has(key) && !used.has(key));
    expect(copied).toEqual([]);
  });

  it('has an English row for every key the page uses', () => {
    const files = sourceFiles(SRC);
    expect(files.length).toBeGreaterThan(10);
    const missing = files.flatMap((file) =>
      textKeys(readFileSync(file, 'utf8'))
        .filter((key) => !UI_TEXTS.has(key) && !UNTRANSLATED.has(key))
        .map((key) => `${relative(SRC, file)}: ${key}`),
    );
    expect(missing).toEqual([]);
  });
});
