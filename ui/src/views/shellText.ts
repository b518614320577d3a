// Texts the shell composes from command answers: the window title, the
// notices after saving and backing up, and the backup's date argument.
import type { BackupResult, SaveResult } from '../lib/types';
import { fileName } from './recentFiles';

export type Translate = (key: string, params?: Record<string, string | number>) => string;

export function windowTitle(version: string, path: string | null | undefined, changed: boolean): string {
  const base = version ? `Virelda ${version}` : 'Virelda';
  if (!path) return base;
  return `${base} — ${fileName(path)}${changed ? ' *' : ''}`;
}

export function saveNotice(answer: SaveResult, t: Translate): string {
  const kb = Math.round(answer.bytes / 1024);
  if (answer.converted) {
    return t('Opgeslagen als GEDCOM 7 ({kb} kB). De GEDCOM 5.5.1-versie staat ernaast: {kopie}', {
      kb,
      kopie: fileName(answer.converted),
    });
  }
  if (answer.backup) return t('Opgeslagen ({kb} kB), backup gemaakt', { kb });
  return t('Opgeslagen ({kb} kB)', { kb });
}

export function backupNotice(answer: BackupResult, t: Translate): string {
  const params = {
    naam: fileName(answer.path),
    mb: (answer.bytes / 1024 / 1024).toFixed(1),
    n: answer.media,
    m: answer.skipped.length,
  };
  if (params.m > 0) {
    return t(
      "Back-up gemaakt: {naam} ({mb} MB, {n} foto's). {m} foto's konden niet mee: ontbrekend of buiten de map.",
      params,
    );
  }
  return t("Back-up gemaakt: {naam} ({mb} MB, {n} foto's).", params);
}

export function backupDate(now: Date): string {
  const two = (n: number) => String(n).padStart(2, '0');
  return `${now.getFullYear()}_${two(now.getMonth() + 1)}_${two(now.getDate())}`;
}

// Filled share of the progress track in whole percent, at most 100.
export function progressPercent(done: number, total: number): number {
  if (total <= 0) return 0;
  return Math.min(100, Math.round((done / total) * 100));
}
