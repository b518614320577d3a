// The popup of a place on the map: who was there in which life phase. Place
// texts and names come from the user's file, so they go in as escaped text.
import type { MapPoint } from '../../lib/types';
import type { PlaceGroup } from './mapLayout';

export const POPUP_PERSONS = 20;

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
  return `<b>${escapeHtml(group.first.place)}</b><br>${phases.join('<br>')}`;
}
