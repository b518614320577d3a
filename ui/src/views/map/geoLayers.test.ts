import { afterEach, describe, expect, it, vi } from 'vitest';
import { forgetGeoLayers, geoLayers } from './geoLayers';

const layer = (name: string) => ({
  features: [{ properties: { name, label: [50, 4] }, geometry: { type: 'Point', coordinates: [4, 50] } }],
});

describe('the map layers', () => {
  afterEach(forgetGeoLayers);

  it('are read once per page, with their names', async () => {
    const read = vi.fn(async (name: string) => layer(name));
    const first = await geoLayers(read);
    const again = await geoLayers(read);
    expect(again).toBe(first);
    expect(read.mock.calls).toEqual([['countries.geojson'], ['admin1.geojson']]);
    expect([first.countries[0].name, first.provinces[0].name]).toEqual(['countries.geojson', 'admin1.geojson']);
  });

  it('are read again at the next visit after a failed read', async () => {
    const read = vi.fn(async (name: string) => layer(name));
    read.mockRejectedValueOnce('countries.geojson: HTTP 404');
    await expect(geoLayers(read)).rejects.toBe('countries.geojson: HTTP 404');
    await expect(geoLayers(read)).resolves.toMatchObject({ countries: [{ name: 'countries.geojson' }] });
    expect(read).toHaveBeenCalledTimes(4);
  });
});
