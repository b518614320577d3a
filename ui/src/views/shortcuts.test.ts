import { describe, expect, it } from 'vitest';
import { shortcutOf, type KeyPress } from './shortcuts';

const input = { tagName: 'INPUT' } as unknown as EventTarget;
const textarea = { tagName: 'TEXTAREA' } as unknown as EventTarget;
const select = { tagName: 'SELECT' } as unknown as EventTarget;
const editableDiv = { tagName: 'DIV', isContentEditable: true } as unknown as EventTarget;
const button = { tagName: 'BUTTON', isContentEditable: false } as unknown as EventTarget;

const press = (key: string, target: EventTarget | null, more: Partial<KeyPress> = {}): KeyPress => ({
  key,
  ctrlKey: true,
  metaKey: false,
  shiftKey: false,
  target,
  ...more,
});

describe('shortcutOf', () => {
  it.each([
    ['Ctrl+Z on the page', press('z', null), 'undo'],
    ['Ctrl+Z on a button', press('z', button), 'undo'],
    ['Ctrl+Y on the page', press('y', button), 'redo'],
    ['Cmd+Z on the page', press('z', button, { ctrlKey: false, metaKey: true }), 'undo'],
    ['Ctrl+Z in a text box', press('z', input), null],
    ['Ctrl+Z in a text area', press('z', textarea), null],
    ['Ctrl+Y in a drop-down', press('y', select), null],
    ['Ctrl+Z in editable text', press('z', editableDiv), null],
    ['Ctrl+Shift+Z in a text box', press('Z', input, { shiftKey: true }), null],
    ['Ctrl+S in a text box', press('s', input), 'save'],
    ['Ctrl+Shift+S', press('S', button, { shiftKey: true }), 'save-as'],
    ['Ctrl+O in a text box', press('o', input), 'open'],
    ['Z alone', press('z', button, { ctrlKey: false }), null],
    ['Ctrl+A', press('a', button), null],
  ])('%s', (_name, key, expected) => {
    expect(shortcutOf(key)).toBe(expected);
  });
});
