import { svelte } from '@sveltejs/vite-plugin-svelte';
import { defineConfig } from 'vitest/config';

export default defineConfig({
  plugins: [svelte()],
  // Served from the root of the window's own scheme and of the loopback bridge.
  base: '/',
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    // The window embeds every file; one script and one style sheet keep the table small.
    assetsInlineLimit: 0,
    chunkSizeWarningLimit: 2000,
  },
  test: {
    include: ['src/**/*.test.ts'],
    environment: 'node',
  },
});
