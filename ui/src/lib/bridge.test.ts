import { afterEach, describe, expect, it, vi } from 'vitest';
import { HttpTransport, localFileUrl, WebKitTransport } from './bridge';

describe('window transport', () => {
  function setup() {
    const posted: { id: number; cmd: string; args: unknown }[] = [];
    const scope: Record<string, unknown> = {};
    const transport = new WebKitTransport({ postMessage: (m) => posted.push(m as (typeof posted)[0]) }, scope);
    const reply = scope.__vireldaReply as (id: number, ok: boolean, value: unknown) => void;
    const event = scope.__vireldaEvent as (name: string, payload: unknown) => void;
    return { posted, transport, reply, event };
  }

  it('matches replies to calls by id, in any order, once each', async () => {
    const { posted, transport, reply } = setup();
    const first = transport.invoke('get_status', {});
    const second = transport.invoke('get_person', { xref: '@I1@' });
    expect(posted).toEqual([
      { id: 1, cmd: 'get_status', args: {} },
      { id: 2, cmd: 'get_person', args: { xref: '@I1@' } },
    ]);
    reply(2, false, 'persoon niet gevonden');
    reply(1, true, { path: null });
    reply(1, true, 'late duplicate is ignored');
    await expect(second).rejects.toBe('persoon niet gevonden');
    await expect(first).resolves.toEqual({ path: null });
  });

  it('delivers events to every listener until it is removed', () => {
    const { transport, event } = setup();
    const seen: unknown[] = [];
    const stop = transport.listen('progress', (p) => seen.push(p));
    event('progress', { done: 1 });
    event('other', { done: 2 });
    stop();
    event('progress', { done: 3 });
    expect(seen).toEqual([{ done: 1 }]);
  });

  it('answers a three-button message with the index, anything else with null', async () => {
    const { posted, transport, reply } = setup();
    const buttons = ['Opslaan', 'Niet opslaan', 'Annuleren'];
    const chosen = transport.message('?', { title: 'Virelda', kind: 'warning' }, buttons);
    reply(posted[0].id, true, 1);
    await expect(chosen).resolves.toBe(1);
    const closed = transport.message('?', {}, buttons);
    reply(posted[1].id, true, null);
    await expect(closed).resolves.toBeNull();
    expect(posted[0]).toMatchObject({ cmd: 'shell:message', args: { title: 'Virelda', kind: 'warning', buttons } });
  });
});

describe('loopback transport', () => {
  afterEach(() => vi.unstubAllGlobals());

  it.each([
    { status: 200, body: '{"n":1}', ok: true, value: { n: 1 } },
    { status: 200, body: 'null', ok: true, value: null },
    { status: 422, body: '"geen bestand geopend"', ok: false, value: 'geen bestand geopend' },
    { status: 404, body: '"unknown command"', ok: false, value: 'HTTP 404: "unknown command"' },
  ])('status $status', async ({ status, body, ok, value }) => {
    const fetch = vi.fn(async () => new Response(body, { status }));
    vi.stubGlobal('fetch', fetch);
    const call = new HttpTransport('secret').invoke('list_persons', { query: 'an' });
    if (ok) await expect(call).resolves.toEqual(value);
    else await expect(call).rejects.toBe(value);
    expect(fetch).toHaveBeenCalledWith('/invoke/list_persons', {
      method: 'POST',
      headers: { Authorization: 'Bearer secret', 'Content-Type': 'application/json' },
      body: '{"query":"an"}',
    });
  });
});

describe('file addresses', () => {
  it.each([
    ['/home/an/stamboom/foto 1.jpg', 'virelda-file:///home/an/stamboom/foto%201.jpg'],
    ['/a/#?%.png', 'virelda-file:///a/%23%3F%25.png'],
  ])('%s', (path, url) => {
    expect(localFileUrl(path)).toBe(url);
  });
});

describe('file addresses through the loopback bridge', () => {
  it('carry the path and the token as query texts', () => {
    expect(new HttpTransport('s&t').fileUrl('/data/a b.geojson')).toBe('/local-file?path=%2Fdata%2Fa%20b.geojson&token=s%26t');
  });
});
