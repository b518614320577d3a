// The browser tests' report, for a log of which often only the beginning and
// the end are read: a line per test as it ends, with what the programs under
// test wrote to their error output, and at the end each failure again with
// the start of its error, so that the step a test waited on is in sight.
const ERROR_LINES = 12;

function errorText(error) {
  // A failing test's error wraps what the test threw.
  const thrown = error?.cause ?? error;
  const text = thrown instanceof Error ? `${thrown.name}: ${thrown.message}` : String(thrown);
  const lines = text.split('\n');
  const shown = lines.slice(0, ERROR_LINES);
  if (lines.length > ERROR_LINES) shown.push(`  … ${lines.length - ERROR_LINES} more lines`);
  return shown.map((line) => `    ${line}`).join('\n');
}

export default async function* report(source) {
  const failures = [];
  let passed = 0;
  for await (const { type, data } of source) {
    switch (type) {
      case 'test:pass':
        if (data.details?.type === 'suite') break;
        passed += 1;
        yield `ok - ${data.name}\n`;
        break;
      case 'test:fail':
        failures.push(data);
        yield `not ok - ${data.name}\n`;
        break;
      case 'test:stderr':
      case 'test:stdout':
        yield data.message;
        break;
      default:
    }
  }
  yield `\n${passed} passed, ${failures.length} failed\n`;
  for (const failure of failures) {
    yield `\nFAILED: ${failure.name} (${failure.file ?? 'unknown file'})\n${errorText(failure.details?.error)}\n`;
  }
}
