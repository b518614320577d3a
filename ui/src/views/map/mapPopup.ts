// The popup of a place on the map: the place the point lies at, the texts
// that put persons there, and who was there in which life phase. Place texts
// and names come from the user's file, so they go in as escaped text.
import type { MapPoint } from '../../lib/types';
import type { PlaceGroup } from './mapLayout';

export const POPUP_PERSONS = 20;
export const POPUP_TEXTS = 5;

export function escapeHtml(text: string): string {
  return text.replace(
    /[&<>"']/g,
    (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' })[c]!,
  );
}

export interface PopupText {
  translate: (key: string, values?: Record<string, string | number>) => string;
  displayName: (person: MapPoint['person']) => string;
  lifeYears: (person: MapPoint['person']) => string;
}

/**
 * The place texts of a group that say more than its name, each once, the
 * most used first (equals in the order they appear): "Buckingham, Palace,
 * London, England" under "London".
 */
export function placeTexts(group: PlaceGroup): string[] {
  const uses = new Map<string, number>();
  for (const { place } of group.points) uses.set(place, (uses.get(place) ?? 0) + 1);
  return [...uses]
    .filter(([place]) => place !== group.first.name)
    .sort(([, a], [, b]) => b - a)
    .map(([place]) => place);
}

/** The popup's markup; each person is a link carrying its xref in data-xref. */
export function popupHtml(group: PlaceGroup, text: PopupText): string {
  const phases = group.phases.map(({ phase, points }) => {
    const dot = `<span style="display:inline-block;width:9px;height:9px;border-radius:50%;background:${phase.color};margin-right:4px"></span>`;
    const head = `<span style="color:#888">${dot}${escapeHtml(text.translate(phase.label))} · ${points.length}</span>`;
    const persons = points.slice(0, POPUP_PERSONS).map(({ person }) => {
      const name = escapeHtml(text.displayName(person));
      const years = escapeHtml(text.lifeYears(person));
      return `<a href="#" data-xref="${escapeHtml(person.xref)}">${name}</a> <span style="color:#888">${years}</span>`;
    });
    if (points.length > POPUP_PERSONS) {
      persons.push(escapeHtml(text.translate('… en {n} anderen', { n: points.length - POPUP_PERSONS })));
    }
    return `${head}<br>${persons.join('<br>')}`;
  });
  const all = placeTexts(group);
  const texts = all.slice(0, POPUP_TEXTS).map((place) => `<i style="color:#666">${escapeHtml(place)}</i><br>`);
  if (all.length > POPUP_TEXTS) {
    const more = text.translate('… en {n} andere plaatsnamen', { n: all.length - POPUP_TEXTS });
    texts.push(`<i style="color:#666">${escapeHtml(more)}</i><br>`);
  }
  return `<b>${escapeHtml(group.first.name)}</b><br>${texts.join('')}${phases.join('<br>')}`;
}
