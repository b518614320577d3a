// The person list draws only the rows in view plus a margin, whatever the
// number of persons.

export const ROW_HEIGHT = 46;
const MARGIN = 5;

export function visibleRange(count: number, scrollTop: number, viewport: number): [number, number] {
  const from = Math.max(0, Math.floor(scrollTop / ROW_HEIGHT) - MARGIN);
  const to = Math.min(count, Math.ceil((scrollTop + viewport) / ROW_HEIGHT) + MARGIN);
  return [from, Math.max(from, to)];
}

// The scroll offset that brings a row into view, centred; null when the row
// is already fully visible.
export function scrollToShow(index: number, scrollTop: number, viewport: number): number | null {
  const top = index * ROW_HEIGHT;
  if (top >= scrollTop && top + ROW_HEIGHT <= scrollTop + viewport) return null;
  return Math.max(0, top - viewport / 2);
}
