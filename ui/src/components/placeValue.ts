// Chips under a place field: the first part, the middle parts together, and
// the last part of a comma-separated place text.
export function placeChips(value: string): string[] {
  const parts = value
    .split(',')
    .map((p) => p.trim())
    .filter((p) => p !== '');
  if (parts.length < 2) return [];
  const middle = parts.slice(1, -1).join(', ');
  return middle ? [parts[0], middle, parts[parts.length - 1]] : [parts[0], parts[parts.length - 1]];
}
