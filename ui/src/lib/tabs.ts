// The shell's tabs, in the order they show. Only views whose commands the core
// has are offered. The store, the shell and the views name a tab through
// TabId, so a tab missing here cannot be opened from anywhere.
export const TABS = [
  { id: 'persoon', label: 'Persoon' },
  { id: 'boom', label: 'Boom' },
  { id: 'fotos', label: "Foto's" },
  { id: 'plaatsen', label: 'Plaatsen' },
  { id: 'kaart', label: 'Kaart' },
  { id: 'export', label: 'Export' },
  { id: 'vragen', label: 'Vragen' },
  { id: 'controle', label: 'Controle' },
  { id: 'samenvoegen', label: 'Samenvoegen' },
] as const;

export type TabId = (typeof TABS)[number]['id'];

/** Whether a name from outside the page (a start-up hint) is one of the tabs. */
export function isTabId(name: string | null | undefined): name is TabId {
  return TABS.some((tab) => tab.id === name);
}
