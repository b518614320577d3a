// Small readers and writers for the comma- and tab-separated files the
// generator reads and writes.
import fs from 'node:fs';

// One line of RFC 4180 CSV (the postcode files quote fields that hold commas).
export function parseCsvLine(line) {
  const fields = [];
  let field = '';
  let quoted = false;
  for (let i = 0; i < line.length; i++) {
    const c = line[i];
    if (quoted) {
      if (c === '"' && line[i + 1] === '"') {
        field += '"';
        i++;
      } else if (c === '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c === '"') {
      quoted = true;
    } else if (c === ',') {
      fields.push(field);
      field = '';
    } else {
      field += c;
    }
  }
  fields.push(field);
  return fields;
}

// Rows of a CSV file with a header line, as objects keyed by the header names.
export function readCsv(path) {
  const lines = fs.readFileSync(path, 'utf8').split('\n').map((l) => l.replace(/\r$/, ''));
  const header = parseCsvLine(lines[0]);
  return lines
    .slice(1)
    .filter((l) => l.length > 0)
    .map((l) => {
      const values = parseCsvLine(l);
      return Object.fromEntries(header.map((h, i) => [h, values[i] ?? '']));
    });
}

// A field as the program's TSV reader takes it: no tabs or line breaks inside,
// no blanks around.
export function tsvField(value) {
  return String(value ?? '')
    .replace(/[\t\r\n]+/g, ' ')
    .trim();
}

// A name or region as one part of a place text. The program splits place
// texts at commas, so a source name such as "Guiyang, Guizhou" or "Dresden
// Gompitz, Ockerwitz" keeps only what stands before its first comma.
export function placePart(text) {
  return String(text ?? '')
    .split(',')[0]
    .trim();
}

export function round(value, decimals) {
  const f = 10 ** decimals;
  const r = Math.round(value * f) / f;
  return Object.is(r, -0) ? 0 : r;
}

// Writes a header and rows as tab-separated UTF-8 text with LF line ends.
export function writeTsv(path, header, rows) {
  const text = [header, ...rows].map((r) => r.map(tsvField).join('\t')).join('\n') + '\n';
  fs.writeFileSync(path, text);
  return rows.length;
}
