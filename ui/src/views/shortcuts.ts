// The shell's keyboard shortcuts. Undo and redo of the tree stay out of the
// way of a field being typed in: there Ctrl+Z takes back the typing, as the
// field's own undo does everywhere else.

export type Shortcut = 'save' | 'save-as' | 'undo' | 'redo' | 'open';

export interface KeyPress {
  key: string;
  ctrlKey: boolean;
  metaKey: boolean;
  shiftKey: boolean;
  target: EventTarget | null;
}

const FIELD_TAGS = new Set(['INPUT', 'TEXTAREA', 'SELECT']);

/** True for an element that keeps its own undo history: a form field or editable text. */
export function isEditable(target: EventTarget | null): boolean {
  const element = target as { tagName?: unknown; isContentEditable?: unknown } | null;
  if (!element) return false;
  return (typeof element.tagName === 'string' && FIELD_TAGS.has(element.tagName)) || element.isContentEditable === true;
}

/** The shortcut a key press stands for, or null when the page should let it be. */
export function shortcutOf(press: KeyPress): Shortcut | null {
  if (!(press.ctrlKey || press.metaKey)) return null;
  switch (press.key.toLowerCase()) {
    case 's':
      return press.shiftKey ? 'save-as' : 'save';
    case 'o':
      return 'open';
    case 'z':
      return isEditable(press.target) ? null : 'undo';
    case 'y':
      return isEditable(press.target) ? null : 'redo';
    default:
      return null;
  }
}
