// Typesets one Typst document and writes it as PDF. Run once per document by
// the program (src/pdf/typst_engine.cpp), never through a shell:
//
//   node typeset.mjs <workspace>
//
// Standard input: one line of JSON, {"template": text, "inputs": object or
// null, "files": [{"name": bare file name, "size": bytes}, ...]}, then the
// bytes of every file in that order. The workspace is an empty folder of the
// caller's; the files live only in memory, under their bare names in it.
//
// Standard output: one line of JSON, {"pages": n, "bytes": m}, then the m
// bytes of the PDF; or one line {"error": text} when the markup or the PDF
// fails. Warnings are dropped. Fonts: Typst's own faces, and whatever the
// system's font configuration (FONTCONFIG_FILE) names.
import path from 'node:path';
import { NodeCompiler } from '@myriaddreamin/typst-ts-node-compiler';

// The inputs reach Typst as one JSON text; this first line turns them back
// into values of their own types, so a template reads `sys.inputs.x` as an
// integer, a list or none as the caller meant it. The key holds characters a
// caller's own key cannot clash with in practice.
const INPUTS_KEY = 'virelda-inputs';
const PRELUDE = `#let sys = (inputs: json(bytes(sys.inputs.at("${INPUTS_KEY}", default: "{}"))))\n`;

function readAll(stream) {
  return new Promise((resolve, reject) => {
    const chunks = [];
    stream.on('data', (chunk) => chunks.push(chunk));
    stream.on('end', () => resolve(Buffer.concat(chunks)));
    stream.on('error', reject);
  });
}

function writeAnswer(header, body) {
  const parts = [Buffer.from(JSON.stringify(header) + '\n', 'utf8')];
  if (body) parts.push(body);
  process.stdout.write(Buffer.concat(parts));
}

// The engine numbers severities as the language server protocol does; the
// trace and the hints of an error follow it as entries of their own.
const SEVERITIES = { 1: 'error', 2: 'warning', 3: 'info', 4: 'hint' };

// One diagnostic: severity, place (the file's name inside the workspace and,
// where the engine gives it, the range), message.
function describeDiagnostic(diagnostic, workspace) {
  if (typeof diagnostic !== 'object' || diagnostic === null) return String(diagnostic);
  const severity = SEVERITIES[diagnostic.severity] ?? String(diagnostic.severity ?? 'error');
  let where = diagnostic.path ? path.relative(workspace, diagnostic.path) : '';
  if (diagnostic.range) where += `:${typeof diagnostic.range === 'string' ? diagnostic.range : JSON.stringify(diagnostic.range)}`;
  return `${severity}: ${where ? `${where}: ` : ''}${diagnostic.message ?? ''}`;
}

function describeError(compiler, error, workspace) {
  let diagnostics = [];
  try {
    diagnostics = compiler.fetchDiagnostics(error);
  } catch {
    diagnostics = error.shortDiagnostics ?? [];
  }
  if (!diagnostics.length) return error.kind ?? 'error';
  return diagnostics.map((diagnostic) => describeDiagnostic(diagnostic, workspace)).join('\n');
}

function message(error) {
  return error instanceof Error ? error.message : String(error);
}

// A tagged PDF's catalog says "/MarkInfo << /Marked true /Suspects false >>".
// False is the value an absent /Suspects has, yet poppler (up to at least
// 22.12) takes any value but true for the wrong type and prints "Syntax Error:
// Suspects object is wrong type (boolean)" each time it opens the file. The
// entry is blanked out in place, which keeps every byte offset of the file,
// and only inside the catalog object that the trailer's /Root names.
const latin1 = (bytes) => Buffer.from(bytes).toString('latin1');

function catalogSpan(text) {
  const startxref = /startxref\s+(\d+)\s+%%EOF\s*$/.exec(text);
  if (!startxref) return null;
  const table = Number(startxref[1]);
  const trailer = text.indexOf('trailer', table);
  const root = trailer < 0 ? null : /\/Root\s+(\d+)\s+(\d+)\s+R/.exec(text.slice(trailer));
  const section = /^xref\s+(\d+)\s+(\d+)\s/.exec(text.slice(table));
  if (!root || !section) return null;
  const [first, count, number] = [Number(section[1]), Number(section[2]), Number(root[1])];
  if (number < first || number >= first + count) return null;
  // Each entry of a classic cross-reference table is exactly 20 bytes.
  const entry = table + section[0].length + (number - first) * 20;
  const offset = /^(\d{10}) (\d{5}) n/.exec(text.slice(entry, entry + 20));
  if (!offset) return null;
  const start = Number(offset[1]);
  if (!text.startsWith(`${number} ${root[2]} obj`, start)) return null;
  const end = text.indexOf('endobj', start);
  return end < 0 ? null : { start, end };
}

function withoutDefaultSuspects(pdf) {
  const text = latin1(pdf);
  const span = catalogSpan(text);
  if (!span) return pdf;
  const catalog = text.slice(span.start, span.end);
  const found = /\/MarkInfo\s*<<[^>]*?(\/Suspects\s+false)/.exec(catalog);
  if (!found) return pdf;
  const at = span.start + found.index + found[0].length - found[1].length;
  const out = Buffer.from(pdf);
  out.fill(0x20, at, at + found[1].length);
  return out;
}

async function main() {
  const workspace = process.argv[2];
  if (!workspace) throw new Error('usage: typeset.mjs <workspace>');
  const input = await readAll(process.stdin);
  const lineEnd = input.indexOf(0x0a);
  if (lineEnd < 0) throw new Error('no header on standard input');
  const header = JSON.parse(input.subarray(0, lineEnd).toString('utf8'));

  const compiler = NodeCompiler.create({ workspace });
  let offset = lineEnd + 1;
  for (const file of header.files) {
    const bytes = input.subarray(offset, offset + file.size);
    if (bytes.length !== file.size) throw new Error(`file ${file.name} is cut short`);
    compiler.mapShadow(path.join(workspace, file.name), bytes);
    offset += file.size;
  }

  const args = {
    mainFileContent: PRELUDE + header.template,
    inputs: { [INPUTS_KEY]: JSON.stringify(header.inputs ?? {}) },
  };
  const compiled = compiler.compile(args);
  const error = compiled.takeError();
  if (error || !compiled.result) {
    writeAnswer({ error: `typst: ${error ? describeError(compiler, error, workspace) : 'no document'}` });
    return;
  }
  const document = compiled.result;
  let pdf;
  try {
    pdf = withoutDefaultSuspects(compiler.pdf(document));
  } catch (failure) {
    writeAnswer({ error: `pdf: ${message(failure)}` });
    return;
  }
  writeAnswer({ pages: document.numOfPages, bytes: pdf.length }, pdf);
}

main().catch((failure) => {
  process.stderr.write(`${message(failure)}\n`);
  process.exitCode = 1;
});
