// The page's one way to reach the program: commands, events, dialogs, the
// opener and addresses of local files. Two transports sit behind it, chosen
// once when the page loads:
//
// Window (virelda, WebKitGTK): present when window.webkit.messageHandlers.virelda
// exists.
//   page -> host   window.webkit.messageHandlers.virelda.postMessage({id, cmd, args})
//                  id: a positive integer unique for the page's life;
//                  cmd: a core command name, or a host call named "shell:..." (below);
//                  args: a JSON object (never null).
//   host -> page   window.__vireldaReply(id, ok, value), exactly once per id:
//                  ok true: value is the command's JSON result;
//                  ok false: value is the error text (a string).
//   host -> page   window.__vireldaEvent(name, payload) for events:
//                  "progress"         {label, done, total, finished}
//                  "close-requested"  null; sent instead of closing the window once the page
//                                     has asked for it with shell:intercept_close
//                  "files-dropped"    {paths: [absolute paths]}
//   Host calls (answered through __vireldaReply like commands):
//     shell:open_dialog     {title, filters: [{name, extensions: ["ged"]}], default_path} -> path | null
//     shell:save_dialog     {title, filters, default_path} -> path | null
//     shell:folder_dialog   {title, default_path} -> path | null
//     shell:ask             {title, text, kind: "info"|"warning"|"error"} -> true for yes, false otherwise
//     shell:message         {title, text, kind, buttons: [labels]} -> index of the chosen button,
//                           or null when the dialog was closed otherwise
//     shell:open_url        {url} -> null (http, https and mailto only)
//     shell:open_path       {path} -> null (the system's default program or file manager)
//     shell:set_title       {title} -> null
//     shell:intercept_close {} -> null; from then on a close request becomes "close-requested"
//     shell:close           {} -> null; destroys the window
//     shell:version         {} -> the application's version text
//   Local files: virelda-file:///<absolute path, each segment percent-encoded>.
//
// Browser (virelda-cmd --serve): the page address carries ?token=...
//   POST /invoke/<cmd> with the JSON arguments as body and Authorization: Bearer <token>;
//   200: the JSON result; 422: the error text as a JSON string; anything else fails.
//   Events come from an EventSource on /events?token=...
//   Dialogs are the browser's own prompt and confirm boxes (enough for tests);
//   Local files: GET /local-file?path=<absolute path>&token=... (the data folder
//   and the open tree's folder only, as in the window).
import type { AboutInfo } from './types';

export interface FileFilter {
  name: string;
  extensions: string[];
}

export interface FileDialogOptions {
  title?: string;
  filters?: FileFilter[];
  defaultPath?: string;
}

export type MessageKind = 'info' | 'warning' | 'error';

export interface MessageOptions {
  title?: string;
  kind?: MessageKind;
}

export interface Transport {
  invoke(cmd: string, args: Record<string, unknown>): Promise<unknown>;
  listen(event: string, handler: (payload: unknown) => void): () => void;
  openDialog(options: FileDialogOptions): Promise<string | null>;
  saveDialog(options: FileDialogOptions): Promise<string | null>;
  folderDialog(options: FileDialogOptions): Promise<string | null>;
  ask(text: string, options: MessageOptions): Promise<boolean>;
  message(text: string, options: MessageOptions, buttons: string[]): Promise<number | null>;
  openUrl(url: string): Promise<void>;
  openPath(path: string): Promise<void>;
  setTitle(title: string): Promise<void>;
  interceptClose(): Promise<void>;
  closeWindow(): Promise<void>;
  version(): Promise<string>;
  fileUrl(path: string): string;
}

type Handler = (payload: unknown) => void;

/** Handlers per event name; both transports feed it. */
class EventTable {
  private handlers = new Map<string, Set<Handler>>();

  add(event: string, handler: Handler): () => void {
    let set = this.handlers.get(event);
    if (!set) {
      set = new Set();
      this.handlers.set(event, set);
    }
    set.add(handler);
    return () => {
      set.delete(handler);
    };
  }

  has(event: string): boolean {
    return (this.handlers.get(event)?.size ?? 0) > 0;
  }

  emit(event: string, payload: unknown): void {
    for (const handler of [...(this.handlers.get(event) ?? [])]) {
      try {
        handler(payload);
      } catch (error) {
        console.error(`handler of ${event} failed`, error);
      }
    }
  }
}

function dialogArgs(options: FileDialogOptions): Record<string, unknown> {
  return { title: options.title ?? '', filters: options.filters ?? [], default_path: options.defaultPath ?? null };
}

export function localFileUrl(path: string): string {
  const normalized = path.replaceAll('\\', '/');
  const absolute = normalized.startsWith('/') ? normalized : `/${normalized}`;
  return `virelda-file://${absolute.split('/').map(encodeURIComponent).join('/')}`;
}

interface WebKitHandler {
  postMessage(message: unknown): void;
}

interface Pending {
  resolve: (value: unknown) => void;
  reject: (reason: unknown) => void;
}

export class WebKitTransport implements Transport {
  private nextId = 1;
  private pending = new Map<number, Pending>();
  private events = new EventTable();

  constructor(
    private handler: WebKitHandler,
    target: Record<string, unknown>,
  ) {
    target.__vireldaReply = (id: number, ok: boolean, value: unknown) => this.reply(id, ok, value);
    target.__vireldaEvent = (name: string, payload: unknown) => this.events.emit(name, payload);
  }

  private reply(id: number, ok: boolean, value: unknown): void {
    const call = this.pending.get(id);
    if (!call) return;
    this.pending.delete(id);
    if (ok) call.resolve(value);
    else call.reject(value);
  }

  invoke(cmd: string, args: Record<string, unknown>): Promise<unknown> {
    const id = this.nextId++;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject });
      try {
        this.handler.postMessage({ id, cmd, args });
      } catch (error) {
        this.pending.delete(id);
        reject(error instanceof Error ? error.message : String(error));
      }
    });
  }

  listen(event: string, handler: Handler): () => void {
    return this.events.add(event, handler);
  }

  openDialog(options: FileDialogOptions) {
    return this.invoke('shell:open_dialog', dialogArgs(options)) as Promise<string | null>;
  }
  saveDialog(options: FileDialogOptions) {
    return this.invoke('shell:save_dialog', dialogArgs(options)) as Promise<string | null>;
  }
  folderDialog(options: FileDialogOptions) {
    const { title, default_path } = dialogArgs(options);
    return this.invoke('shell:folder_dialog', { title, default_path }) as Promise<string | null>;
  }
  async ask(text: string, options: MessageOptions) {
    const answer = await this.invoke('shell:ask', { title: options.title ?? '', text, kind: options.kind ?? 'info' });
    return answer === true;
  }
  async message(text: string, options: MessageOptions, buttons: string[]) {
    const answer = await this.invoke('shell:message', {
      title: options.title ?? '',
      text,
      kind: options.kind ?? 'info',
      buttons,
    });
    return typeof answer === 'number' && answer >= 0 && answer < buttons.length ? answer : null;
  }
  async openUrl(url: string) {
    await this.invoke('shell:open_url', { url });
  }
  async openPath(path: string) {
    await this.invoke('shell:open_path', { path });
  }
  async setTitle(title: string) {
    await this.invoke('shell:set_title', { title });
  }
  async interceptClose() {
    await this.invoke('shell:intercept_close', {});
  }
  async closeWindow() {
    await this.invoke('shell:close', {});
  }
  async version() {
    return String(await this.invoke('shell:version', {}));
  }
  fileUrl(path: string) {
    return localFileUrl(path);
  }
}

export class HttpTransport implements Transport {
  private events = new EventTable();
  private source: EventSource | null = null;
  private subscribed = new Set<string>();

  constructor(
    private token: string,
    private base = '',
  ) {}

  async invoke(cmd: string, args: Record<string, unknown>): Promise<unknown> {
    let response: Response;
    try {
      response = await fetch(`${this.base}/invoke/${encodeURIComponent(cmd)}`, {
        method: 'POST',
        headers: { Authorization: `Bearer ${this.token}`, 'Content-Type': 'application/json' },
        body: JSON.stringify(args),
      });
    } catch (error) {
      throw error instanceof Error ? error.message : String(error);
    }
    const body = await response.text();
    if (response.status === 200) return body === '' ? null : JSON.parse(body);
    if (response.status === 422) {
      let text: unknown = body;
      try {
        text = JSON.parse(body);
      } catch {
        // not JSON: keep the body as it came
      }
      throw typeof text === 'string' ? text : body;
    }
    throw `HTTP ${response.status}: ${body}`;
  }

  listen(event: string, handler: Handler): () => void {
    const remove = this.events.add(event, handler);
    if (typeof EventSource !== 'undefined') {
      this.source ??= new EventSource(`${this.base}/events?token=${encodeURIComponent(this.token)}`);
      if (!this.subscribed.has(event)) {
        this.subscribed.add(event);
        this.source.addEventListener(event, (message) => {
          let payload: unknown = null;
          try {
            payload = JSON.parse((message as MessageEvent).data);
          } catch {
            return;
          }
          this.events.emit(event, payload);
        });
      }
    }
    return remove;
  }

  async openDialog(options: FileDialogOptions) {
    return prompt(options.title || 'Path', options.defaultPath ?? '') || null;
  }
  async saveDialog(options: FileDialogOptions) {
    return prompt(options.title || 'Path', options.defaultPath ?? '') || null;
  }
  async folderDialog(options: FileDialogOptions) {
    return prompt(options.title || 'Folder', options.defaultPath ?? '') || null;
  }
  async ask(text: string) {
    return confirm(text);
  }
  async message(text: string, _options: MessageOptions, buttons: string[]) {
    if (buttons.length <= 1) {
      alert(text);
      return 0;
    }
    const answer = prompt(`${text}\n\n${buttons.join(' / ')}`, buttons[0]);
    if (answer === null) return null;
    const index = buttons.findIndex((label) => label.toLowerCase() === answer.trim().toLowerCase());
    return index >= 0 ? index : null;
  }
  async openUrl(url: string) {
    window.open(url, '_blank', 'noopener');
  }
  async openPath() {
    // A browser page cannot hand a local path to the system.
  }
  async setTitle(title: string) {
    document.title = title;
  }
  async interceptClose() {
    // The browser asks about leaving the page by itself.
  }
  async closeWindow() {
    window.close();
  }
  async version() {
    const info = (await this.invoke('about', { lang: 'en' })) as AboutInfo | null;
    return info?.version ?? '';
  }
  fileUrl(path: string) {
    return `${this.base}/local-file?path=${encodeURIComponent(path)}&token=${encodeURIComponent(this.token)}`;
  }
}

function chooseTransport(): Transport {
  const scope = globalThis as unknown as Record<string, unknown> & {
    webkit?: { messageHandlers?: { virelda?: WebKitHandler } };
    location?: Location;
  };
  const handler = scope.webkit?.messageHandlers?.virelda;
  if (handler) return new WebKitTransport(handler, scope);
  const token = scope.location ? (new URLSearchParams(scope.location.search).get('token') ?? '') : '';
  return new HttpTransport(token);
}

let transport: Transport | null = null;

function current(): Transport {
  transport ??= chooseTransport();
  return transport;
}

/** Replaces the transport; tests use it to record what the page sends. */
export function useTransport(next: Transport): void {
  transport = next;
}

export function invoke<T = unknown>(cmd: string, args: Record<string, unknown> = {}): Promise<T> {
  return current().invoke(cmd, args) as Promise<T>;
}

export function listen<T = unknown>(event: string, handler: (payload: T) => void): () => void {
  return current().listen(event, handler as Handler);
}

export const openDialog = (options: FileDialogOptions = {}) => current().openDialog(options);
export const saveDialog = (options: FileDialogOptions = {}) => current().saveDialog(options);
export const folderDialog = (options: FileDialogOptions = {}) => current().folderDialog(options);
/** A yes/no question; true only for yes. */
export const ask = (text: string, options: MessageOptions = {}) => current().ask(text, options);
/** A message with the given buttons; the index of the chosen one, null when closed otherwise. */
export const message = (text: string, options: MessageOptions = {}, buttons: string[] = []) =>
  current().message(text, options, buttons);
export const openUrl = (url: string) => current().openUrl(url);
export const openPath = (path: string) => current().openPath(path);
export const setTitle = (title: string) => current().setTitle(title);
export const closeWindow = () => current().closeWindow();
export const appVersion = () => current().version();
export const fileUrl = (path: string) => current().fileUrl(path);

/** Takes over the window's close request: the handler decides and calls closeWindow. */
export function onCloseRequested(handler: () => void): () => void {
  const remove = listen('close-requested', handler);
  void current()
    .interceptClose()
    .catch(() => {});
  return remove;
}
